/*
 * Adapts a peer connection to the Player interface: each local call becomes one send on the link,
 * and each frame the link delivers becomes one Player signal through onFrame, while chat and loss
 * of the peer pass straight through as signals. The constructor connects every handler before
 * startDelivery, so frames the link held since the handshake reach them. The destructor cuts those
 * connections before it closes the link.
 */
#include "remoteplayer.h"

namespace talvern {

RemotePlayer::RemotePlayer(std::unique_ptr<PeerLink> link, QObject* parent)
    : Player(parent), link_(std::move(link)) {
    // The unique_ptr alone owns the link; a Qt parent would also delete it and so free it twice.
    link_->setParent(nullptr);
    connect(link_.get(), &PeerLink::frameReceived, this, &RemotePlayer::onFrame);
    connect(link_.get(), &PeerLink::chatReceived, this, &Player::chatReceived);
    connect(link_.get(), &PeerLink::peerLost, this, &Player::connectionLost);
    link_->startDelivery();
}

RemotePlayer::~RemotePlayer() {
    // Signals the link emits while closing no longer reach this half-destroyed player.
    link_->disconnect(this);
    link_->close();
}

void RemotePlayer::localStep(Cell from, Cell to) {
    link_->sendMove(from, to);
}

void RemotePlayer::localChainEnded() {
    link_->sendEndChain();
}

void RemotePlayer::localTurnCompleted(int localClockMs) {
    link_->sendClock(localClockMs);
}

void RemotePlayer::localResigned() {
    link_->sendResign();
}

void RemotePlayer::localTimedOut() {
    link_->sendTimeOut();
}

void RemotePlayer::localDrawOffered() {
    link_->sendDrawOffer();
}

void RemotePlayer::localDrawAnswered(bool accepted) {
    link_->sendDrawAnswer(accepted);
}

void RemotePlayer::localChat(const QString& text) {
    link_->sendChat(text);
}

void RemotePlayer::stepRefused() {
    link_->refuse(QStringLiteral("a step the rules refuse"));
}

void RemotePlayer::onFrame(const peer::Frame& frame) {
    switch (frame.kind) {
    case peer::Frame::Move:
        Q_EMIT stepReady(OpponentStep{frame.from, frame.to});
        break;
    case peer::Frame::EndChain:
        // End of chain reaches the game as a step with both cells at {0, 0}.
        Q_EMIT stepReady(OpponentStep{{0, 0}, {0, 0}});
        break;
    case peer::Frame::Clock:
        Q_EMIT clockReported(frame.clockMs);
        break;
    case peer::Frame::Resign:
        Q_EMIT resigned();
        break;
    case peer::Frame::TimeOut:
        Q_EMIT timedOut();
        break;
    case peer::Frame::DrawOffer:
        Q_EMIT drawOffered();
        break;
    case peer::Frame::DrawAccept:
        Q_EMIT drawAnswered(true);
        break;
    case peer::Frame::DrawRefuse:
        Q_EMIT drawAnswered(false);
        break;
    }
}

} // namespace talvern
