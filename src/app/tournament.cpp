// The main window's part in the tournament against the computer: the records
// files read at start-up, the members table, starting a player's game, and
// what the end or the abandoning of such a game writes.

#include "mainwindow.h"

#include "gameoutcome.h"
#include "ratedgame.h"

#include "club/formtable.h"
#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/infowindow.h"
#include "ui/dialogs/messagekinds.h"
#include "ui/dialogs/messagewindow.h"
#include "ui/sound/sound.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace talvern {

namespace {

constexpr const char* kOwnFiles[] = {kSettingsFileName, kClubRecordsFile, kNetRecordsFile};

PlayerStatistics statisticsOf(const TPlayerRecord& record) {
    PlayerStatistics s;
    s.name = record.Name;
    s.values = record.counterTexts();
    return s;
}

} // namespace

void MainWindow::createMembersTable() {
    formTable_ = new TFormTable(this);
    connect(formTable_, &TFormTable::playerInfoRequested, this, [this](int slot) {
        if (slot >= 1 && slot <= 5)
            showPlayerInfo(records_.club().slots[slot], formTable_);
    });
}

// A first run (a new folder, or one that holds none of the program's files)
// lays down empty records; a later start stops when either file is missing or
// fails its check.
bool MainWindow::readRecordsAtStartUp() {
    const bool firstRun =
        folder_.created || std::none_of(std::begin(kOwnFiles), std::end(kOwnFiles), [this](auto f) {
            return QFile::exists(folder_.file(QLatin1String(f)));
        });
    if (firstRun)
        records_.layDownFirstFiles();
    const std::optional<RecordsFailure> failure = records_.readAtStartUp();
    if (!failure)
        return true;
    refuseRecords(failure->path);
    return false;
}

void MainWindow::refuseRecords(const QString& path) {
    refusedRecords_ = true;
    const QString notice = wordText(w::FileIncorrect, settings_.Language) + path;
    // Shown once this paint is over; then the program ends.
    QTimer::singleShot(0, this, [this, notice] {
        ShowAttention(this, notice);
        close();
    });
}

void MainWindow::openMembersTable() {
    if (!menuShown_)
        return;
    ClubRecords choice = records_.club();
    choice.slots[6] = TPlayerRecord{}; // a new player starts from the remembered name
    showClubSlot();
    if (!formTable_->choose(choice, settings_)) {
        rated_->cancelBegin(); // "Cancel" while the club answers a rated start
        return;
    }
    const int slot = formTable_->chosenSlot();
    if (slot == kClubSlot)
        return; // the rated game started as soon as the club answered
    if (slot == 6)
        records_.setWorkingRecord(choice.slots[6]);
    startTournamentGame(slot, formTable_->opponentName());
}

// A player of slots 1 to 5 moves first in every other game, beginning with
// the computer; a new player (slot 6) lets the computer begin. The player's
// name is the one the records hold, so the game, its history and the table
// all show the same name.
void MainWindow::startTournamentGame(int slot, const QString& opponentName) {
    const TPlayerRecord& record = records_.club().slots[slot];
    startGame(tournamentGameSetup(slot, record.Kon, settings_.Diagonal, record.Name,
                                  opponentName.left(10)));
}

std::optional<TournamentOutcome> MainWindow::recordTournamentEnd(GameResult result) {
    const GameSetup& s = flow().setup();
    if (s.kind != GameKind::LocalTournament)
        return std::nullopt;
    const std::optional<TournamentOutcome> outcome =
        records_.recordTournamentGame(s.slot, tournamentResult(result));
    if (!outcome)
        ShowAttention(this, wordText(w::CantFind, settings_.Language) + records_.clubPath());
    return outcome;
}

// An unfinished tournament game that is left costs the player's place in the
// table.
void MainWindow::abandonTournamentGame() {
    const GameSetup& s = flow().setup();
    if (s.kind == GameKind::NetworkTournament) {
        recordNetworkTournamentEnd(GameResult::Lost);
        return;
    }
    if (s.kind == GameKind::ClubRated)
        abandonRatedGame();
    if (s.kind != GameKind::LocalTournament || s.slot == kNewPlayerSlot)
        return;
    if (!records_.TakeOutPlayer(s.slot))
        ShowAttention(this, wordText(w::CantFind, settings_.Language) + records_.clubPath());
}

void MainWindow::showTop10Message(const TournamentOutcome& outcome) {
    const bool entered = outcome.place <= 10;
    PlayEffect(QLatin1String(entered ? "STop10Y" : "STop10N"), false, settings_.Sound);
    const int kind = entered ? KindInTop10 : KindNotInTop10;
    if (testTop10_) {
        testTop10_(kind, outcome.cycleScore, outcome.place);
        return;
    }
    TFormQuest quest(this);
    quest.setTop10(QString::number(outcome.cycleScore), outcome.place);
    quest.ask(kind, settings_.Theme, settings_.Language);
}

// The player of the game on the screen: while a game of slots 1 to 5 runs the
// record is in its slot; otherwise the working record holds it.
const TPlayerRecord& MainWindow::currentPlayer() const {
    const GameSetup& s = flow().setup();
    const bool inSlot =
        flow().running() && s.kind == GameKind::LocalTournament && s.slot != kNewPlayerSlot;
    return records_.club().slots[inSlot ? s.slot : kNewPlayerSlot];
}

void MainWindow::showPlayerInfo(const TPlayerRecord& record, QWidget* parent, int slot) {
    TFormInfo info(parent);
    info.setSlot(slot);
    info.setPlayer(statisticsOf(record));
    info.showPage(3, settings_.Theme, settings_.Language);
}

void MainWindow::openInformation(int page) {
    if (page == 3) {
        showPlayerInfo(currentPlayer(), this);
        return;
    }
    TFormInfo info(this);
    QList<ChampionRow> champions;
    for (const TTop10Row& row : records_.club().top)
        champions.append({row.Name, row.isEmpty() ? QString() : row.Score});
    info.setChampions(champions);
    info.setNetworkGamesReader([this] {
        // A file gone or spoilt since the start: say so and show what was read before.
        if (!records_.ReadNet())
            ShowAttention(this,
                          wordText(w::FileIncorrect, settings_.Language) + records_.netPath());
        QList<NetworkGameRow> rows;
        for (const TNetEntry& e : records_.net().entries)
            if (!e.isFree())
                rows.append({e.Date, e.Name1, e.Name2, QString::number(e.Score1),
                             QString::number(e.Score2)});
        return rows;
    });
    info.showPage(page, settings_.Theme, settings_.Language);
}

} // namespace talvern
