#pragma once
// A person at another program as side 1: its steps, jumps, end of chain,
// resignation, draw offer and answer, time-out, clock and chat come from
// the frames of the game connection; the local turn goes out as frames. The
// player owns the connection; dropping the player closes it, which the peer
// sees as the end of the connection.

#include "game/player.h"
#include "peerlink.h"

#include <memory>

namespace talvern {

class RemotePlayer : public Player {
    Q_OBJECT
public:
    // Takes a connection whose handshake has completed; what the peer sent
    // since (held by the link) reaches the game from now on, in order.
    explicit RemotePlayer(std::unique_ptr<PeerLink> link, QObject* parent = nullptr);
    ~RemotePlayer() override;

    PeerLink& link() { return *link_; }
    bool isServer() const { return link_->role() == PeerLink::Role::Server; }

    // Steps arrive when the peer sends them; nothing to ask for.
    void requestStep(const StepRequest&) override {}
    bool mayRevisitChainCells() const override { return true; }
    void localStep(Cell from, Cell to) override;
    void localChainEnded() override;
    void localTurnCompleted(int localClockMs) override;
    void localResigned() override;
    void localTimedOut() override;
    void localDrawOffered() override;
    void localDrawAnswered(bool accepted) override;
    void localChat(const QString& text) override;
    // A step that failed the check ends the connection: the peer is lost.
    void stepRefused() override;

private:
    void onFrame(const peer::Frame& frame);

    std::unique_ptr<PeerLink> link_;
};

} // namespace talvern
