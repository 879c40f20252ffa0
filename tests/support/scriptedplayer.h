#pragma once
// Side 1 in tests: plays a given list of steps, one per request, and reports
// what the game told it. An entry is a step or jump, the end of a chain
// (origin {0, 0}) or "no move" (nothing). Answers come back through the event
// loop, as a real player's would. push() sends a step whether it was asked
// for or not, as a peer might.

#include "game/player.h"

#include <QStringList>
#include <QTimer>

#include <deque>
#include <optional>

namespace talvern::testsupport {

using ScriptEntry = std::optional<OpponentStep>;

inline ScriptEntry step(int r1, int c1, int r2, int c2) {
    return OpponentStep{{r1, c1}, {r2, c2}};
}
inline ScriptEntry endChain() {
    return OpponentStep{{0, 0}, {0, 0}};
}
inline ScriptEntry noMove() {
    return std::nullopt;
}

class ScriptedPlayer : public Player {
    Q_OBJECT
public:
    // person: moves by a person's chain rule (may jump back onto a left cell).
    explicit ScriptedPlayer(std::deque<ScriptEntry> script = {}, bool person = false)
        : script_(std::move(script)), person_(person) {}

    void requestStep(const StepRequest&) override {
        ++requests;
        if (script_.empty() || busy_)
            return;
        busy_ = true;
        QTimer::singleShot(0, this, [this] {
            busy_ = false;
            if (script_.empty())
                return;
            const ScriptEntry next = script_.front();
            script_.pop_front();
            send(next);
        });
    }
    void cancel() override { busy_ = false; }
    bool busy() const override { return busy_; }
    bool mayRevisitChainCells() const override { return person_; }

    void push(const ScriptEntry& entry) { send(entry); }
    void add(const ScriptEntry& entry) { script_.push_back(entry); }
    bool scriptDone() const { return script_.empty() && !busy_; }

    void gameStarted(const GameStart& s) override {
        heard << QStringLiteral("start %1").arg(s.firstMover);
    }
    void localStep(Cell f, Cell t) override {
        heard << QStringLiteral("step %1%2-%3%4").arg(f.row).arg(f.col).arg(t.row).arg(t.col);
    }
    void localChainEnded() override { heard << QStringLiteral("chain end"); }
    void localTurnCompleted(int ms) override { heard << QStringLiteral("turn %1").arg(ms); }
    void localResigned() override { heard << QStringLiteral("resigned"); }
    void localDrawOffered() override { heard << QStringLiteral("draw offer"); }
    void localDrawAnswered(bool yes) override {
        heard << QStringLiteral("draw answer %1").arg(yes ? "yes" : "no");
    }
    void localChat(const QString& text) override { heard << QStringLiteral("chat ") + text; }
    void localTimedOut() override { heard << QStringLiteral("timed out"); }
    void gameEnded(GameResult r) override {
        heard << QStringLiteral("end %1").arg(static_cast<int>(r));
    }

    QStringList heard;
    int requests = 0;

private:
    void send(const ScriptEntry& entry) {
        if (entry)
            Q_EMIT stepReady(*entry);
        else
            Q_EMIT noMove();
    }

    std::deque<ScriptEntry> script_;
    bool person_ = false;
    bool busy_ = false;
};

} // namespace talvern::testsupport
