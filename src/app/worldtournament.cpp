// The main window's part in the world tournament: the lobby opened from the
// menu screen, the game that starts when the lobby closes after a
// handshake, and the rating settled at the end of that game.

#include "mainwindow.h"

#include "club/tour/ftour.h"
#include "club/tour/tourclient.h"
#include "net/peer/remoteplayer.h"

namespace talvern {

TourClient* MainWindow::tourClient() {
    if (!tour_)
        tour_ = new TourClient(folder_.path, QUrl(settings_.StatUrl), this);
    tour_->setStatPage(QUrl(settings_.StatUrl));
    return tour_;
}

// The lobby runs no event loop of its own; its end starts the game when a
// handshake has completed.
void MainWindow::openTournamentLobby() {
    if (!menuShown_ || lobby_)
        return;
    lobby_ = new TFTour(*tourClient(), settings_, this);
    lobby_->setAttribute(Qt::WA_DeleteOnClose);
    connect(lobby_, &QDialog::finished, this, [this] {
        TFTour* lobby = lobby_;
        lobby_ = nullptr;
        if (lobby->started())
            startWorldTournamentGame(lobby);
    });
    lobby_->begin();
}

// The table's owner is the server and moves first; both clocks run from the
// start, the local one limited to five minutes, the diagonal rule on.
void MainWindow::startWorldTournamentGame(TFTour* lobby) {
    std::unique_ptr<PeerLink> link = lobby->takeLink();
    if (!link)
        return;
    const bool host = link->role() == PeerLink::Role::Server;
    GameSetup s;
    s.kind = GameKind::WorldTournament;
    s.host = host;
    s.firstMover = host ? 2 : 1;
    s.diagonal = true;
    s.localTimeLimitMs = worldTimeLimitMs_;
    s.localName = lobby->ownName();
    s.opponentName = link->peerName();
    startGame(s, std::make_unique<RemotePlayer>(std::move(link)));
}

// A game won because the peer left counts as a win like any other.
void MainWindow::settleWorldTournament(GameResult result) {
    if (flow().setup().kind != GameKind::WorldTournament || !tour_)
        return;
    tour_->settle(result == GameResult::Won ? 1.0 : result == GameResult::Drawn ? 0.5 : 0.0);
}

} // namespace talvern
