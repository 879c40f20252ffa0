#pragma once
// A game for the global rating: the club member against the computer, with
// the club's statistics written around it. Before the game the statistics
// are read and a loss is written in advance (an abandoned game stays a loss
// on the server); the finished game rewrites them from the club slot's
// record. The tenth game of a cycle sends the cycle score to the club board,
// which answers the member's place and the award it granted for places 1 to
// 10; the message shows that award and the balance is read back.
//
// Every request is asynchronous; the steps that follow one another run from
// its reply. The questions and notices go through the window's dialogs.

#include "core/clubmember.h"
#include "core/records.h"
#include "game/player.h"
#include "records/settings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace talvern {

class ClubAccount;

class RatedGame : public QObject {
    Q_OBJECT
public:
    // account and settings belong to the window, which outlives this object.
    RatedGame(ClubAccount& account, const TSettings& settings, QWidget* window);

    // Begins a rated game for the logged-in member: the state becomes rated
    // play, the statistics are read and the loss written in advance. Then
    // ready() with the club slot's record filled, or, when the club cannot
    // be reached, "Could not connect to server!", the member logged out and
    // beginFailed().
    void begin();
    // The player took back the start (the members table's "Cancel", or
    // another game begun) while the club answers: no game starts when the
    // answer comes, and a loss already written in advance is written back
    // as the statistics were.
    void cancelBegin();
    // Between begin() and the end of the game (or its abandoning).
    bool underWay() const { return underWay_; }
    bool beginning() const { return beginning_; }
    // The club slot (slot 10): the member's statistics as a player record.
    const TPlayerRecord& slot() const { return slot_; }

    // The game is over: the club slot counts the result and the statistics
    // are written ("Could not connect to server!" / "Repeat?" on failure).
    // The state is logged in again afterwards, whatever the outcome; then
    // `then` runs.
    void finish(GameResult result, std::function<void()> then);
    // The finished game was the tenth of its cycle; its score.
    bool cycleComplete() const { return cycleComplete_; }
    int cycleScore() const { return cycleScore_; }
    // The cycle's entry on the club board with the member's password, then
    // the score and place, and the award the club's answer names; the
    // balance is read back afterwards.
    void writeCycle();

    // The game was left unfinished: the club keeps the loss written before it.
    void abandon();

    // The statistics for the club slot's "?" button: read, then show gets
    // the slot's record; "No Connect!" when the read fails.
    void readForInfo(std::function<void(const TPlayerRecord&)> show);

    // Tests answer the yes/no questions here (lines of the question; true
    // for yes); empty asks the person.
    void setQuestionForTests(std::function<bool(const QStringList&)> answer) {
        question_ = std::move(answer);
    }

Q_SIGNALS:
    void ready();
    void beginFailed();
    // The cycle's entry was placed (place 1 and more) and the award the club
    // granted was shown (0 beyond place 10).
    void cycleWritten(int score, int place, qint64 award);

private:
    QUrl accountPage() const;
    QUrl boardPage() const;
    void preRecord(const TFynGame& read);
    void failBegin();
    void takeBackLoss(bool lossStored);
    void writeStatistics(GameResult result, std::function<void()> then);
    void endOfRatedPlay();
    void sendEntry();
    void showPlace(int place, qint64 granted);
    static qint64 describedAward(int place);
    bool askRepeat(const QString& line1);
    void notice(const QString& line1, const QString& line2 = {});

    ClubAccount& account_;
    const TSettings& settings_;
    QPointer<QWidget> window_;
    TPlayerRecord slot_;
    TFynGame before_; // the statistics read before the pre-recorded loss
    bool beginning_ = false;
    bool cancelled_ = false; // the start under way was taken back
    bool underWay_ = false;
    bool cycleComplete_ = false;
    int cycleScore_ = 0;
    std::function<bool(const QStringList&)> question_;
};

} // namespace talvern
