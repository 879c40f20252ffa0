// The tournament against the computer through the real window: the records
// files at start-up, the members table and the welcome window answered as a
// person would, whole games whose local moves the computer's own search
// chooses, and what ends up in the records files.

#include "app/app_test_support.h"
#include "app/mainwindow.h"
#include "club/formpw.h"
#include "club/formtable.h"
#include "core/words.h"
#include "game/computerplayer.h"
#include "support/mirroredchooser.h"
#include "support/widgets.h"
#include "ui/dialogs/infowindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/files.h"

using namespace talvern;
using testsupport::contentOf;
using testsupport::overwrite;

namespace {

// A program folder that already holds records: these players in slots 1 on.
void prepareRecords(const QString& folder, const QList<TPlayerRecord>& players,
                    const QString& checksumHead = QStringLiteral("Talvern   ")) {
    // Starts from fresh club and net records, so the only things the caller controls are the
    // checksum line's head and the members. Both files are written into a folder that must already
    // exist, which is why every caller makes it first.
    ClubRecords club = firstClubRecords();
    // The head of the checksum line carries the records' label. With "Talvernkaq" the records
    // report the label "kaq", and start-up then writes no settings file.
    club.checksumLine = checksumHead;
    // Members fill slots 1, 2, … in the order given, and slot 0 stays as firstClubRecords made it.
    // slotOf searches the same slots 1 to 5.
    for (int i = 0; i < players.size(); ++i)
        club.slots[i + 1] = players[i];
    NetRecords net = firstNetRecords();
    overwrite(folder + QStringLiteral("/Talvern.clb"), formatClubRecords(club));
    overwrite(folder + QStringLiteral("/Talvern.net"), formatNetRecords(net));
}

// A member whose counters the tests can predict. The password is "pw", matching what choosePlayer
// types.
TPlayerRecord member(const char* name, int kon, int sco) {
    TPlayerRecord r = newPlayerRecord(QLatin1String(name), QStringLiteral("pw"));
    r.Kon = kon;
    // KonL is the game count within the current cycle of ten. For example, Bartholomew with 12
    // games gets KonL 2, which his players page shows as the 2nd game of a cycle.
    r.KonL = kon % 10;
    r.Sco = sco;
    return r;
}

// An ASSERT inside a void helper ends only this helper, not the test. A missing button is still
// reported with its object name.
void press(QWidget* parent, const QString& name) {
    auto* button = parent->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    testsupport::armAndClick(button, button->rect().center());
}

// Only an enabled field is cleared and typed into; a disabled field keeps whatever the window
// already holds.
void type(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = parent->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    if (edit->isEnabled()) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
}

// dir must stay declared before path, because path is built from dir.path() during member
// initialisation. The "Talvern" subfolder does not exist until a test makes it or start() runs, so
// an untouched Window is a first run.
struct Window {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/Talvern");
    std::unique_ptr<MainWindow> window;
    // Every question kind the window asks through the test hook is appended here. Each question
    // gets answer, which is 1 (yes) by default; the tests set 2 to answer no.
    QList<int> asked;
    int answer = 1;
    // One entry per Top 10 report, as {kind, score, place}.
    QList<std::array<int, 3>> top10;

    // A first run unless the folder was made beforehand.
    void start() {
        // The hooks are installed right after construction and before show(). A restart is
        // window.reset() followed by start(), which reads the same folder again.
        window = std::make_unique<MainWindow>(prepareProgramFolder(path));
        window->setAnswerForTests([this](int kind) {
            asked.append(kind);
            return answer;
        });
        window->setTop10SinkForTests([this](int kind, int score, int place) {
            top10.append({kind, score, place});
        });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint();
        // The flow's timer1 is shortened to 5 ms so that whole games fit the test's waiting
        // limits.
        window->flow().timer1().setInterval(5);
    }
    // The intro screen is ended by a click in the canvas. Tests that use the menu actions call
    // this after start().
    void endIntro() { QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300}); }
    QString file(const char* name) const { return path + QLatin1Char('/') + QLatin1String(name); }

    // The members table, then the welcome window, answered for a slot (6: a
    // new player with this name).
    void choosePlayer(int slot, const QString& name, const QString& password) {
        // The first function answers each modal window as it opens; the second opens the members
        // table by triggering the tournament action. Slot 6 maps to button CButtonX, and slots 1
        // to 5 map to CButton1 to CButton5. The welcome window gets the name, the password twice,
        // then its OK button.
        testsupport::answering(
            [&](QWidget* modal) {
                if (qobject_cast<TFormTable*>(modal)) {
                    press(modal, slot == 6 ? QStringLiteral("CButtonX")
                                           : QStringLiteral("CButton%1").arg(slot));
                } else if (qobject_cast<TFormPw*>(modal)) {
                    type(modal, QStringLiteral("Edit1"), name);
                    type(modal, QStringLiteral("Edit2"), password);
                    type(modal, QStringLiteral("Edit3"), password);
                    press(modal, QStringLiteral("CButton1"));
                }
            },
            [&] { window->action(QStringLiteral("MGamePCT"))->trigger(); });
    }

    // Plays the running game to its end; the local moves come from the
    // computer's search on the mirrored board.
    void playOut(unsigned initial) {
        // Each step waits up to 20 s until the game has ended or it is the local side's turn (turn
        // 2) with no search running. Only then does the chooser pick a move. The cap of 2000 steps
        // stops a game that never ends.
        GameFlow& flow = window->flow();
        testsupport::MirroredChooser chooser(initial);
        for (int steps = 0; flow.running() && steps < 2000; ++steps) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !flow.running() || (flow.turn() == 2 && !flow.thinking()); }, 20000));
            if (!flow.running())
                break;
            // A step either ends a capture chain by the right button or is a pick followed by a
            // drop. A refused drop fails the game.
            const testsupport::LocalStep s = chooser.next(flow);
            ASSERT_TRUE(s.hasMove);
            if (s.endsChain) {
                ASSERT_TRUE(flow.endChainByRightButton());
            } else {
                ASSERT_TRUE(flow.pick(s.from));
                ASSERT_NE(flow.drop(s.to), DropOutcome::Refused);
            }
        }
        ASSERT_FALSE(flow.running());
    }

    // Returns 0 when no occupied slot among 1 to 5 holds the name. Callers look the slot up before
    // every game, because slots can move when players leave.
    int slotOf(const QString& name) const {
        for (int i = 1; i <= 5; ++i)
            if (!window->records().club().slots[i].isFree() &&
                window->records().club().slots[i].Name == name)
                return i;
        return 0;
    }
};

} // namespace

// A folder that does not exist counts as a first run. Both records files are laid down valid and
// the settings file is written.
TEST(Records, FirstRunLaysDownValidFilesAndWritesTheSettings) {
    Window w;
    w.start();
    EXPECT_FALSE(w.window->refusedRecords());
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(CheckRecordsFile(w.file("Talvern.clb"), RecordsFileKind::Club), RecordsCheck::Valid);
    EXPECT_EQ(CheckRecordsFile(w.file("Talvern.net"), RecordsFileKind::Net), RecordsCheck::Valid);
    EXPECT_TRUE(QFile::exists(w.file("Talvern.cfg")));
}

TEST(Records, AnEmptyFolderIsAFirstRunToo) {
    Window w;
    // The folder exists but holds nothing, and it is still treated as a first run.
    ASSERT_TRUE(QDir().mkpath(w.path));
    w.start();
    EXPECT_FALSE(w.window->refusedRecords());
    EXPECT_EQ(CheckRecordsFile(w.file("Talvern.clb"), RecordsFileKind::Club), RecordsCheck::Valid);
}

TEST(Records, AMissingOrAlteredFileStopsTheStart) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const QString&)> spoil;
    } cases[] = {
        {"club file missing", "Talvern.clb", [](const QString& p) { QFile::remove(p); }},
        {"net file missing", "Talvern.net", [](const QString& p) { QFile::remove(p); }},
        {"a score edited", "Talvern.clb",
         [](const QString& p) {
             QByteArray c = contentOf(p);
             // Both strings are seven characters wide, so the file keeps its layout. Only the
             // value changes, and start-up must still refuse it.
             c.replace("      7", "     70");
             overwrite(p, c);
         }},
        {"net file cut short", "Talvern.net",
         [](const QString& p) { overwrite(p, contentOf(p).left(200)); }},
        {"both records removed, settings kept", "Talvern.clb",
         [](const QString& p) {
             // Settings present but both records gone must be refused, not taken as a first run as
             // an empty folder is.
             overwrite(QFileInfo(p).dir().filePath(QStringLiteral("Talvern.cfg")), "0\r\n");
             QFile::remove(p);
             QFile::remove(QFileInfo(p).dir().filePath(QStringLiteral("Talvern.net")));
         }},
    };
    for (const Case& c : cases) {
        Window w;
        ASSERT_TRUE(QDir().mkpath(w.path));
        TPlayerRecord ann = member("Ann", 3, 7);
        prepareRecords(w.path, {ann});
        const QString path = w.file(c.file);
        c.spoil(path);
        // Taken before start so the test can show that a refused start leaves the settings file
        // byte for byte as it was.
        const QByteArray settingsBefore = contentOf(w.file("Talvern.cfg"));
        // Cleared so that the notice check below sees only this start's messages.
        notices().clear();
        w.start();
        // Waits until the window hides after the refusal, and names the case if it never does.
        QTRY_VERIFY2(!w.window->isVisible(), c.what);
        EXPECT_TRUE(w.window->refusedRecords()) << c.what;
        EXPECT_TRUE(
            notices().contains(QStringLiteral("The file is incorrect or is absent: ") + path))
            << c.what << ": " << notices().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(contentOf(w.file("Talvern.cfg")), settingsBefore) << c.what; // not written
    }
}

TEST(Records, TheKaqLabelLeavesTheSettingsFileAlone) {
    Window w;
    ASSERT_TRUE(QDir().mkpath(w.path));
    prepareRecords(w.path, {}, QStringLiteral("Talvernkaq"));
    w.start();
    EXPECT_FALSE(w.window->refusedRecords());
    EXPECT_EQ(w.window->records().label(), QStringLiteral("kaq"));
    EXPECT_FALSE(QFile::exists(w.file("Talvern.cfg")));
}

// A new player plays a whole cycle of ten games; after a restart the file
// holds the counters, the ratings, the Top 10 row and a fresh cycle.
TEST(Tournament, ACycleOfTenGamesSurvivesARestart) {
    Window w;
    w.start();
    w.endIntro();
    // Exactly one completed cycle is expected, carrying the score won minus lost.
    QSignalSpy cycles(w.window.get(), &MainWindow::localCycleCompleted);
    const QString name = QStringLiteral("Tester");
    int won = 0, lost = 0, drawn = 0;
    for (int game = 0; game < 10; ++game) {
        // The first game registers a new player through slot 6; later games find that player's
        // slot by name.
        const int slot = game == 0 ? 6 : w.slotOf(name);
        ASSERT_GE(slot, 1) << "game " << game;
        w.choosePlayer(slot, name, QStringLiteral("pw"));
        ASSERT_TRUE(w.window->gameShown()) << "game " << game;
        const GameSetup& s = w.window->flow().setup();
        EXPECT_EQ(s.kind, GameKind::LocalTournament);
        EXPECT_EQ(s.slot, slot);
        // Recorded games: the described search at depth 2, whatever the level.
        EXPECT_EQ(qobject_cast<ComputerPlayer*>(w.window->session().player())->depth(), 2);
        EXPECT_EQ(qobject_cast<ComputerPlayer*>(w.window->session().player())->level(), 0);
        EXPECT_EQ(s.localName, name);
        // The computer begins a new player's game and every game after an even count.
        EXPECT_EQ(s.firstMover, game % 2 == 0 ? 1 : 2) << "game " << game;
        // A different seed for each game gives ten different games.
        w.playOut(100 + game);
        const GameResult r = w.window->flow().result();
        (r == GameResult::Won ? won : r == GameResult::Lost ? lost : drawn)++;
        // Only the tenth game completes the cycle, so only it reports to the Top 10.
        EXPECT_EQ(w.top10.size(), game == 9 ? 1 : 0) << "game " << game;
        w.window->action(QStringLiteral("MExitM"))->trigger();
        ASSERT_TRUE(w.window->menuShown());
    }
    ASSERT_EQ(w.top10.size(), 1);
    EXPECT_EQ(w.top10[0][0], 3); // "You have got in Top10!": the table was empty
    EXPECT_EQ(w.top10[0][1], won - lost);
    EXPECT_EQ(w.top10[0][2], 1);
    ASSERT_EQ(cycles.count(), 1);
    EXPECT_EQ(cycles.first().first().toInt(), won - lost);

    // Destroying the window and starting again reads everything back from the files on disk.
    w.window.reset();
    w.start();
    ASSERT_FALSE(w.window->refusedRecords());
    const ClubRecords& club = w.window->records().club();
    const TPlayerRecord& p = club.slots[1];
    EXPECT_EQ(p.Name, name);
    // The password is stored padded to five characters.
    EXPECT_EQ(p.Pw, QStringLiteral("pw   "));
    EXPECT_EQ(std::vector<int>({p.Kon, p.Win, p.Won, p.Nih, p.Sco}),
              std::vector<int>({10, won, lost, drawn, won - lost}));
    EXPECT_EQ(std::vector<int>({p.KonL, p.WinL, p.WonL, p.NihL, p.ScoL}),
              std::vector<int>({0, 0, 0, 0, 0}));
    // Below 1500 both ratings move by the same rounded amount the other way.
    EXPECT_EQ(p.Rating + p.PcRating, 2400);
    EXPECT_EQ(club.top[0].Name, name);
    EXPECT_EQ(club.top[0].Score.trimmed(), QString::number(won - lost));
    EXPECT_TRUE(club.top[1].isEmpty());
}

TEST(Tournament, LeavingAnUnfinishedGameCostsThePlayersPlace) {
    Window w;
    ASSERT_TRUE(QDir().mkpath(w.path));
    // Bob sits in slot 2 with 7 games and a score of 2; Cy sits in slot 3.
    prepareRecords(w.path, {member("Ann", 4, 5), member("Bob", 7, 2), member("Cy", 2, -1)});
    w.start();
    w.endIntro();
    w.choosePlayer(2, QString(), QStringLiteral("pw"));
    ASSERT_TRUE(w.window->gameShown());
    EXPECT_EQ(w.window->flow().setup().localName, QStringLiteral("Bob"));
    // Seven is an odd count, so the local side (mover 2) begins.
    EXPECT_EQ(w.window->flow().setup().firstMover, 2); // Bob has played 7 games
    EXPECT_TRUE(w.window->action(QStringLiteral("MScore"))->isEnabled());

    // "Score" shows the player's own counters.
    QStringList shown;
    testsupport::answering(
        [&](QWidget* modal) {
            if (auto* info = qobject_cast<TFormInfo*>(modal)) {
                for (const QStringList& row : info->tableRows())
                    shown << row.join(QLatin1Char('='));
                press(info, QStringLiteral("CButton1"));
            }
        },
        [&] { w.window->action(QStringLiteral("MScore"))->trigger(); });
    // The Score page has ten rows; row 0 holds Kon (7) and row 4 holds Sco (2).
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0], QStringLiteral("In total rounds:=     7"));
    EXPECT_EQ(shown[4], QStringLiteral("General score:=      2"));

    // Wait for the local turn, then answer no to "Exit to menu": nothing changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->flow().turn() == 2; }, 10000));
    const QByteArray before = contentOf(w.file("Talvern.clb"));
    // Answer kind 10 with no, so the game stays and the club file is untouched.
    w.answer = 2;
    w.window->action(QStringLiteral("MExitM"))->trigger();
    EXPECT_EQ(w.asked.last(), 10); // "To leave in the menu?" "The score will be lost!"
    EXPECT_TRUE(w.window->gameShown());
    EXPECT_EQ(contentOf(w.file("Talvern.clb")), before);
    // Yes: Bob leaves the table, Cy moves up.
    w.answer = 1;
    w.window->action(QStringLiteral("MExitM"))->trigger();
    EXPECT_TRUE(w.window->menuShown());
    // A separate reader of the same folder. It is expected to return false when the files read
    // without fault.
    LocalRecords after(w.path);
    ASSERT_FALSE(after.readAtStartUp());
    EXPECT_EQ(after.club().slots[1].Name, QStringLiteral("Ann"));
    // The members close up: Cy moves from slot 3 to slot 2 and slot 3 is freed.
    EXPECT_EQ(after.club().slots[2].Name, QStringLiteral("Cy"));
    EXPECT_TRUE(after.club().slots[3].isFree());

    // Closing the window during Ann's game asks, then takes her out too.
    w.choosePlayer(1, QString(), QStringLiteral("pw"));
    ASSERT_TRUE(w.window->gameShown());
    // Closing asks question kind 7, is answered yes, and removes Ann as well. The same reader
    // reads the files again.
    EXPECT_TRUE(w.window->close());
    EXPECT_EQ(w.asked.last(), 7); // "To leave game?" "The score will be lost!"
    ASSERT_FALSE(after.readAtStartUp());
    EXPECT_EQ(after.club().slots[1].Name, QStringLiteral("Cy"));
    EXPECT_TRUE(after.club().slots[2].isFree());
}

TEST(Tournament, LeavingASingleGameChangesNoRecord) {
    Window w;
    ASSERT_TRUE(QDir().mkpath(w.path));
    prepareRecords(w.path, {member("Ann", 4, 5)});
    w.start();
    w.endIntro();
    const QByteArray club = contentOf(w.file("Talvern.clb"));
    const QByteArray net = contentOf(w.file("Talvern.net"));
    // A single game against the computer: Score is disabled, and leaving asks question kind 8
    // rather than kind 10.
    w.window->action(QStringLiteral("MGamePC1"))->trigger();
    ASSERT_TRUE(w.window->gameShown());
    EXPECT_FALSE(w.window->action(QStringLiteral("MScore"))->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->flow().turn() == 2; }, 10000));
    w.window->action(QStringLiteral("MExitM"))->trigger();
    EXPECT_EQ(w.asked.last(), 8);
    EXPECT_TRUE(w.window->menuShown());
    EXPECT_TRUE(w.window->close());
    // Neither leaving the single game nor closing the window rewrote either records file.
    EXPECT_EQ(contentOf(w.file("Talvern.clb")), club);
    EXPECT_EQ(contentOf(w.file("Talvern.net")), net);
}

TEST(Tournament, ChampionsPageShowsTheTop10) {
    Window w;
    ASSERT_TRUE(QDir().mkpath(w.path));
    ClubRecords club = firstClubRecords();
    // The Top 10 rows are written straight into the file. One name uses non-Latin letters, to
    // check that it reads back unchanged.
    club.top[0] = {QStringLiteral("Ann"), QStringLiteral("      8")};
    club.top[1] = {QStringLiteral("Пётр"), QStringLiteral("     -2")};
    overwrite(w.path + QStringLiteral("/Talvern.clb"), formatClubRecords(club));
    NetRecords net = firstNetRecords();
    recordNetGame(net, TournamentResult::Won, QStringLiteral("Ann"), QStringLiteral("Bob"),
                  QStringLiteral("01.12.2026"));
    overwrite(w.path + QStringLiteral("/Talvern.net"), formatNetRecords(net));
    w.start();
    w.endIntro();
    QList<QStringList> champions, games;
    // The handler keeps a reference to into, so the lists it fills must outlive the modal window's
    // handling.
    auto read = [](QList<QStringList>& into) {
        return [&into](QWidget* modal) {
            if (auto* info = qobject_cast<TFormInfo*>(modal)) {
                into = info->tableRows();
                press(info, QStringLiteral("CButton1"));
            }
        };
    };
    testsupport::answering(read(champions),
                           [&] { w.window->action(QStringLiteral("MChamp"))->trigger(); });
    ASSERT_EQ(champions.size(), 10);
    // The page always shows ten rows, numbered, with empty name and score in the rows that have no
    // entry.
    EXPECT_EQ(champions[0], (QStringList{"1.", "Ann", "      8"}));
    EXPECT_EQ(champions[1], (QStringList{"2.", "Пётр", "     -2"}));
    EXPECT_EQ(champions[9], (QStringList{"10.", "", ""}));
    testsupport::answering(read(games),
                           [&] { w.window->action(QStringLiteral("MNet"))->trigger(); });
    ASSERT_EQ(games.size(), 1);
    EXPECT_EQ(games[0].first(), QStringLiteral("01.12.2026"));
    // The recorded game is shown with its date first and its outcome, a win, as "1:0".
    EXPECT_EQ(games[0].last(), QStringLiteral("1:0"));
    // The page reads the file again: a file gone since the start is reported,
    // and the rows read before are shown.
    QFile::remove(w.file("Talvern.net"));
    notices().clear();
    games.clear();
    testsupport::answering(read(games),
                           [&] { w.window->action(QStringLiteral("MNet"))->trigger(); });
    EXPECT_EQ(notices(), QStringList{QStringLiteral("The file is incorrect or is absent: ") +
                                     w.file("Talvern.net")});
    EXPECT_EQ(games.size(), 1);
}

TEST(Tournament, TheTablesQuestionButtonShowsThatPlayersPage) {
    Window w;
    ASSERT_TRUE(QDir().mkpath(w.path));
    // Bartholomew's name is longer than ten letters, and his 12 games give a KonL of 2.
    prepareRecords(w.path, {member("Ann", 4, 5), member("Bartholomew", 12, 3)});
    w.start();
    w.endIntro();
    QString headline;
    QList<QStringList> rows;
    testsupport::answering(
        [&](QWidget* modal) {
            if (auto* info = qobject_cast<TFormInfo*>(modal)) {
                headline = info->windowTitle();
                rows = info->tableRows();
                press(info, QStringLiteral("CButton1"));
            } else if (qobject_cast<TFormTable*>(modal)) {
                // The "?" button opens the information window over the members table; the same
                // handler answers it, then Cancel closes the table.
                press(modal, QStringLiteral("CButtonB")); // the "?" of slot 2
                press(modal, QStringLiteral("CButtonY")); // then "Cancel"
            }
        },
        [&] { w.window->action(QStringLiteral("MGamePCT"))->trigger(); });
    EXPECT_EQ(headline,
              QStringLiteral("Information about the player Bartholome")); // 10 letters kept
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0].last().trimmed(), QStringLiteral("12"));
    EXPECT_EQ(rows[5].last().trimmed(), QStringLiteral("2")); // 12 games: the 2nd of a cycle
    // Cancel leaves the program on the menu with no game started.
    EXPECT_TRUE(w.window->menuShown());
    EXPECT_FALSE(w.window->gameShown());
}
