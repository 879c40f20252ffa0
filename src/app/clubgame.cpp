// The main window's part in the game for the global rating: the club slot of
// the members table, starting the game once the club holds its loss, and
// the end of the game with the cycle's entry on the club board.

#include "mainwindow.h"

#include "clubstartup.h"
#include "ratedgame.h"

#include "club/client/clubaccount.h"
#include "club/formtable.h"
#include "core/words.h"
#include "ui/dialogs/messagekinds.h"

namespace talvern {

void MainWindow::createRatedGame() {
    rated_ = new RatedGame(clubStart_->account(), settings_, this);
    connect(rated_, &RatedGame::ready, this, &MainWindow::onRatedGameReady);
    connect(rated_, &RatedGame::beginFailed, this, &MainWindow::onRatedGameFailed);
    connect(formTable_, &TFormTable::clubSlotChosen, this, &MainWindow::chooseClubSlot);
    connect(formTable_, &TFormTable::clubInfoRequested, this, [this] {
        rated_->readForInfo(
            [this](const TPlayerRecord& record) { showPlayerInfo(record, formTable_, kClubSlot); });
    });
}

// Slot 5 of the members table stands for the club member while logged in.
void MainWindow::showClubSlot() {
    const ClubAccount& account = clubStart_->account();
    formTable_->setClubMember(account.loggedIn() ? account.member().Nick : QString());
}

// The account window opens with rated play allowed; when the member leaves
// it in rated play, the rated game begins.
void MainWindow::chooseClubSlot() {
    const bool ratedPlay = openAccountWindow(true);
    showClubSlot(); // the member may have signed out there
    if (ratedPlay)
        startRatedGame();
}

void MainWindow::startRatedGame() {
    if (!menuShown_ || !clubStart_->account().loggedIn() || rated_->beginning())
        return;
    if (formTable_->isVisible())
        formTable_->setWaiting(true);
    rated_->begin();
}

void MainWindow::onRatedGameReady() {
    if (formTable_->isVisible())
        formTable_->acceptClubSlot();
    const TPlayerRecord& slot = rated_->slot();
    startGame(tournamentGameSetup(kClubSlot, slot.Kon, settings_.Diagonal, slot.Name,
                                  wordText(w::Computer, settings_.Language).left(10)));
}

// The member is logged out; the table shows slot 5 as a local slot again.
void MainWindow::onRatedGameFailed() {
    formTable_->setWaiting(false);
    showClubSlot();
}

void MainWindow::abandonRatedGame() {
    rated_->abandon();
}

// The statistics are written first, then the result is shown, then a
// complete cycle goes to the club board.
void MainWindow::finishRatedGame(GameResult result) {
    rated_->finish(result, [this, result] {
        const int kind = result == GameResult::Won    ? KindWon
                         : result == GameResult::Lost ? KindLost
                                                      : KindDrawn;
        const int answer = ask(kind);
        if (rated_->cycleComplete())
            rated_->writeCycle();
        const bool stillShown =
            gameShown_ && !flow().running() && flow().setup().kind == GameKind::ClubRated;
        if (answer == 2 && stillShown)
            leaveToMenu(false);
    });
}

} // namespace talvern
