// The main window's part in games against a person at another program: the
// setup window, the start of the game with the connected peer as side 1,
// the chat, the notices of how such a game ended and the network
// tournament's records.

#include "mainwindow.h"

#include "gameoutcome.h"
#include "gamescreen.h"

#include "club/formpw.h"
#include "club/formtable.h"
#include "core/words.h"
#include "net/peer/remoteplayer.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/messagekinds.h"

#include <QLineEdit>
#include <QMessageBox>

namespace talvern {

void MainWindow::startSingleNetworkGame() {
    startNetworkGame(GameKind::SingleNetwork);
}

void MainWindow::startNetworkTournament() {
    startNetworkGame(GameKind::NetworkTournament);
}

// The setup window hands over a connection whose handshake has completed:
// the server moves first, and the client plays by the server's diagonal rule.
void MainWindow::startNetworkGame(GameKind kind) {
    if (!menuShown_)
        return;
    TFormPw* setup = formTable_->welcomeWindow();
    setup->setExternalAddressPage(clubConfig().externalAddressUrl);
    ClubRecords records = records_.club();
    std::unique_ptr<PeerLink> link = setup->askNetwork(kind, records, settings_);
    if (!link)
        return;
    if (kind == GameKind::NetworkTournament)
        records_.setWorkingRecord(records.slots[kNewPlayerSlot]);
    const bool host = link->role() == PeerLink::Role::Server;
    GameSetup s;
    s.kind = kind;
    s.host = host;
    s.firstMover = host ? 2 : 1;
    s.diagonal = host ? settings_.Diagonal : link->peerDiagonal();
    s.localName = setup->playerName();
    s.opponentName = link->peerName();
    startGame(s, std::make_unique<RemotePlayer>(std::move(link)));
}

// Enter in the chat line: an empty line does nothing.
void MainWindow::sendChatLine() {
    QLineEdit* line = game_->chatLine();
    const QString text = line->text();
    if (text.isEmpty() || !flow().inGame())
        return;
    flow().sendChat(text);
    showChatLine(text, true);
    line->clear();
}

void MainWindow::showChatLine(const QString& text, bool own) {
    if (text.isEmpty())
        return;
    const bool localMovesFirst = flow().setup().firstMover == Side2;
    game_->addChatLine(text, chatColour(settings_.PieceSet, own == localMovesFirst));
}

// The chat line is typed in the colour of the local side's pieces.
void MainWindow::colourChatLine(int firstMover) {
    QPalette palette = game_->chatLine()->palette();
    palette.setColor(QPalette::Text, QColor(chatColour(settings_.PieceSet, firstMover == Side2)));
    game_->chatLine()->setPalette(palette);
}

// A network tournament game that is decided, or left undecided (a loss),
// goes into the records of network games.
void MainWindow::recordNetworkTournamentEnd(GameResult result) {
    const GameSetup& s = flow().setup();
    if (s.kind != GameKind::NetworkTournament)
        return;
    const QString date = history_.lines().value(0).left(10);
    if (!records_.RecordNetGame(tournamentResult(result), s.localName, s.opponentName, date))
        ShowAttention(this, wordText(w::CantFind, settings_.Language) + records_.netPath());
}

// What the player is told before the result: the peer's resignation, time-out
// or agreement, the local time-out, and a lost peer (or one that broke the
// rules, which ends its connection) with the message of the own role.
void MainWindow::tellHowTheGameEnded() {
    const GameSetup& s = flow().setup();
    const GameEnd end = flow().endReason();
    const bool lostPeer =
        end == GameEnd::OpponentLost || (end == GameEnd::OpponentFault && s.network());
    if (lostPeer) {
        const QString text = wordText(s.host ? w::ClientInterruptedGame : w::ServerInterruptedGame,
                                      settings_.Language);
        if (testNotice_)
            testNotice_(text);
        else
            QMessageBox::critical(this, windowTitle(), text);
        return;
    }
    switch (end) {
    case GameEnd::OpponentFault:
        notify(wordText(w::OpponentBrokeRules, settings_.Language));
        break;
    case GameEnd::OpponentResigned:
        ask(KindOpponentSurrendered);
        break;
    case GameEnd::OpponentTimeUp:
        ask(KindOpponentTimeExpired);
        break;
    case GameEnd::LocalTimeUp:
        ask(KindYourTimeIsUp);
        break;
    case GameEnd::OpponentAcceptedDraw:
        ask(KindOpponentAgreedDraw);
        break;
    default:
        break;
    }
}

} // namespace talvern
