// The main window on the offscreen platform: intro, the click that ends it,
// the menu screen, menu availability and closing.

#include "app/app_test_support.h"
#include "app/gamescreen.h"
#include "app/intro.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "app/menustate.h"
#include "core/words.h"
#include "game/computerplayer.h"
#include "records/clubaddress.h"
#include "support/mirroredchooser.h"
#include "support/scriptedplayer.h"
#include "support/widgets.h"
#include "ui/attentionwindow.h"
#include "ui/containers.h"
#include "ui/hoverstops.h"
#include "ui/options/formopt.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

struct Window {
    QTemporaryDir dir;
    ProgramFolder folder = prepareProgramFolder(dir.path() + QStringLiteral("/Talvern"));
    MainWindow window{folder};

    Window() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.canvas()->repaint(); // the first paint runs the rest of the start-up
    }
    void click(QPoint at = {450, 300}) {
        QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, at);
    }
    MenuPicture* picture(const char* name) {
        return window.findChild<MenuPicture*>(QLatin1String(name));
    }
    QWidget* child(const char* name) { return window.findChild<QWidget*>(QLatin1String(name)); }
};

} // namespace

TEST(MainWindow, FixedClientAreaAndTitle) {
    Window w;
    EXPECT_EQ(w.window.canvas()->size(), QSize(900, 600));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Talvern"));
    EXPECT_FALSE(w.window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.window.minimumSize(), w.window.maximumSize());
}

TEST(MainWindow, StartsWithoutTheVoiceContainer) {
    // The tests run where the voice container is not found.
    notices().clear();
    Window w;
    QTRY_VERIFY(!notices().isEmpty());
    EXPECT_EQ(notices().first(), QStringLiteral("Can`t find FynBSpeech2.rcc"));
    EXPECT_FALSE(w.window.settings().Voice);
    EXPECT_TRUE(w.window.introShown());
    TFormOpt* options = w.window.optionsDialog();
    options->show();
    EXPECT_FALSE(options->findChild<QCheckBox*>(QStringLiteral("CheckBoxVoice"))->isEnabled());
    options->close();
}

TEST(MainWindow, IntroThenClickShowsMenuScreen) {
    Window w;
    ASSERT_TRUE(w.window.introShown());
    EXPECT_FALSE(w.window.menuShown());
    // During the intro the three top menus are off and no picture is shown.
    EXPECT_FALSE(w.window.findChild<QMenu*>(QStringLiteral("MGame"))->menuAction()->isEnabled());
    EXPECT_FALSE(w.picture("RxGIFAnPCL")->isVisible());
    QTest::qWait(60);
    EXPECT_GT(w.window.intro()->frameNumber(), 1); // Timer2 keeps drawing frames

    w.click();
    EXPECT_FALSE(w.window.introShown());
    EXPECT_TRUE(w.window.menuShown());
    EXPECT_EQ(w.window.intro(), nullptr);
    EXPECT_TRUE(w.window.findChild<QMenu*>(QStringLiteral("MGame"))->menuAction()->isEnabled());

    // Every menu picture at its place, with its frame when shown.
    for (const MenuPictureDef& def : menuPictureDefs()) {
        MenuPicture* p = w.picture(def.control);
        ASSERT_NE(p, nullptr) << def.control;
        EXPECT_TRUE(p->isVisible()) << def.control;
        EXPECT_EQ(p->geometry(), QRect(def.left, def.top, def.width, def.height)) << def.control;
        EXPECT_GE(p->frameCount(), def.frames) << def.control;
        if (def.shownFrame >= 0) {
            EXPECT_EQ(p->frame(), def.shownFrame) << def.control;
            EXPECT_FALSE(p->isPlaying()) << def.control;
        } else {
            EXPECT_TRUE(p->isPlaying()) << def.control;
        }
    }
    for (const ClubButtonDef& def : clubButtonDefs()) {
        QWidget* b = w.child(def.control);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->geometry(), QRect(def.left, def.top, 48, 48));
        // Without a store address the store button stays hidden.
        EXPECT_EQ(b->isVisible(), QLatin1String(def.control) != QLatin1String("ImGP"));
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_EQ(w.child("ImAndroid")->toolTip(), QStringLiteral("Download \"Talvern.apk\""));
    EXPECT_EQ(w.child("ImGP")->toolTip(), QStringLiteral("\"Talvern\" on Google Play"));
    EXPECT_EQ(w.child("ImCapt")->geometry(), QRect(150, 5, 600, 60));
    // A second click changes nothing.
    w.click();
    EXPECT_TRUE(w.window.menuShown());
}

TEST(MainWindow, HoverOpensAndClosesAtStopFrames) {
    Window w;
    w.click();
    MenuPicture* pcl = w.picture("RxGIFAnPCL"); // shown 5, stops at 11 on hover, 5 after
    ASSERT_EQ(pcl->frame(), 5);
    QTest::mouseMove(w.window.canvas(), {600, 20});
    QTest::mouseMove(pcl, {10, 10});
    EXPECT_EQ(pcl->hoverState(), HoverStops::State::Opening);
    EXPECT_TRUE(pcl->isPlaying());
    for (int i = 0; i < 6; ++i)
        pcl->step();
    EXPECT_EQ(pcl->frame(), 11);
    EXPECT_FALSE(pcl->isPlaying());

    // Leaving it over the window plays it on, round the end, to frame 5.
    w.window.pointerMovedOverWindow({5, 590});
    EXPECT_EQ(pcl->hoverState(), HoverStops::State::Closing);
    EXPECT_TRUE(pcl->isPlaying());
    // A new hover while closing is ignored.
    QTest::mouseMove(pcl, {10, 10});
    EXPECT_EQ(pcl->hoverState(), HoverStops::State::Closing);
    for (int i = 0; i < 6; ++i)
        pcl->step();
    EXPECT_EQ(pcl->frame(), 5);
    EXPECT_FALSE(pcl->isPlaying());
    EXPECT_EQ(pcl->hoverState(), HoverStops::State::Idle);
}

TEST(HoverStops, LeavingBeforeTheHoverFrameStillEndsAtTheAfterFrame) {
    HoverStops h(4, 8); // the network pictures
    EXPECT_EQ(h.pointerInside(), HoverStops::Action::Play);
    EXPECT_EQ(h.frameReached(1), HoverStops::Action::None);
    EXPECT_EQ(h.pointerOutside(), HoverStops::Action::Play);
    EXPECT_EQ(h.frameReached(4), HoverStops::Action::None); // passes the hover frame
    EXPECT_EQ(h.pointerInside(), HoverStops::Action::None);
    EXPECT_EQ(h.frameReached(8), HoverStops::Action::Stop);
    EXPECT_EQ(h.state(), HoverStops::State::Idle);
    EXPECT_EQ(h.pointerOutside(), HoverStops::Action::None);
}

TEST(MainWindow, ClosingDuringTheIntroClosesWithoutAQuestion) {
    Window w;
    ASSERT_TRUE(w.window.introShown());
    EXPECT_TRUE(w.window.close());
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_TRUE(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("QDialog"));
}

TEST(MainWindow, ExitFromTheMenuScreen) {
    Window w;
    w.click();
    QAction* exit = w.window.action(QStringLiteral("MExit"));
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    EXPECT_FALSE(w.window.isVisible());
}

namespace {

// A window on the game screen of a single game in which the person begins.
struct GameWindow : Window {
    QList<int> asked;
    int answer = 2;

    GameWindow() {
        window.setAnswerForTests([this](int kind) {
            asked.append(kind);
            return answer;
        });
        window.settings().FirstCourse = 2;
        window.settings().Level = 2;
        window.settings().Board = 0;
        click();
        QTest::mouseClick(picture("RxGIFAnPCL"), Qt::LeftButton, {}, {30, 30});
    }
    // The window position of a cell's centre on the flat board.
    QPoint at(Cell c) {
        const QRect b = window.gameScreen()->boardRect();
        return b.topLeft() + QPoint(12 + (c.col - 3) * 40 + 20, 12 + (c.row - 3) * 40 + 20);
    }
    void drag(Cell from, QPoint to) {
        QWidget* cv = window.canvas();
        QTest::mousePress(cv, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(cv, (at(from) + to) / 2);
        QTest::mouseMove(cv, to);
        QTest::mouseRelease(cv, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST(GameScreen, StartsFromThePictureAndTakesADrag) {
    GameWindow w;
    ASSERT_TRUE(w.window.gameShown());
    EXPECT_FALSE(w.window.menuShown());
    EXPECT_FALSE(w.picture("RxGIFAnPCL")->isVisible());
    EXPECT_EQ(w.window.gameScreen()->boardRect(), QRect(278, 80, 344, 344));
    EXPECT_FALSE(w.window.action(QStringLiteral("MGamePC1"))->isEnabled());
    EXPECT_TRUE(w.window.action(QStringLiteral("MWon"))->isEnabled());
    EXPECT_TRUE(w.window.action(QStringLiteral("MLoad"))->isEnabled());
    GameFlow& flow = w.window.flow();
    ASSERT_EQ(flow.turn(), 2);
    // Side panel of a single game: no score (not a tournament), no draw (not a network game).
    const bool expected[6] = {false, true, false, true, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.window.gameScreen()->button(i + 1)->isEnabled(), expected[i])
            << "CButton" << i + 1;

    // Dropped on its own cell: refused, nothing changes.
    w.drag({8, 8}, w.at({8, 8}));
    EXPECT_EQ(flow.board().at(8, 8), Side2);
    EXPECT_EQ(flow.turn(), 2);
    // Released off the board: the piece stays in hand, a later release drops it.
    QWidget* cv = w.window.canvas();
    QTest::mousePress(cv, Qt::LeftButton, {}, w.at({8, 8}));
    QTest::mouseMove(cv, {50, 560});
    QTest::mouseRelease(cv, Qt::LeftButton, {}, {50, 560});
    EXPECT_EQ(flow.picked(), (Cell{8, 8}));
    QTest::mouseMove(cv, w.at({7, 7}));
    QTest::mouseRelease(cv, Qt::LeftButton, {}, w.at({7, 7}));
    EXPECT_EQ(flow.board().at(7, 7), Side2);
    EXPECT_EQ(flow.board().at(8, 8), Empty);
    EXPECT_EQ(flow.turn(), 1);
    // While the computer is to move, leaving and resigning are off.
    EXPECT_FALSE(w.window.action(QStringLiteral("MWon"))->isEnabled());
    EXPECT_FALSE(w.window.action(QStringLiteral("MExitM"))->isEnabled());
    EXPECT_EQ(w.window.history().lines().last(), QStringLiteral("01. F3:E4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() == 2; }, 10000));
    EXPECT_TRUE(w.window.action(QStringLiteral("MWon"))->isEnabled());
    EXPECT_TRUE(w.window.history().lines().last().startsWith(QStringLiteral("01. F3:E4 ")));
}

// Whole games through the window: the person's moves are pointer drags and
// right-button releases chosen by the computer's own search on the board seen
// from the other side; the computer answers; the result comes in the message
// window of the right kind.
TEST(GameScreen, WholeGamesPlayedWithThePointer) {
    for (int firstCourse : {2, 1}) {
        GameWindow w;
        w.window.setAnswerForTests(nullptr);
        QList<int> asked;
        w.window.setAnswerForTests([&](int kind) {
            asked.append(kind);
            return 1;
        });
        w.window.action(QStringLiteral("MExitM"))->trigger();
        w.window.settings().FirstCourse = firstCourse;
        w.window.action(QStringLiteral("MGamePC1"))->trigger();
        GameFlow& flow = w.window.flow();
        flow.timer1().setInterval(5);
        testsupport::MirroredChooser chooser(11);
        QWidget* cv = w.window.canvas();
        int steps = 0;
        while (flow.running() && steps < 1500) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !flow.running() || flow.turn() == 2; }, 20000));
            if (!flow.running())
                break;
            const testsupport::LocalStep s = chooser.next(flow);
            ASSERT_TRUE(s.hasMove);
            if (s.endsChain) {
                QTest::mouseClick(cv, Qt::RightButton, {}, {850, 580});
            } else {
                w.drag(s.from, w.at(s.to));
                ASSERT_EQ(flow.board().at(s.to), Side2) << steps;
            }
            ++steps;
        }
        ASSERT_FALSE(flow.running()) << "no result after " << steps << " steps";
        const GameResult result = flow.result();
        const int kind = result == GameResult::Won ? 1 : result == GameResult::Lost ? 2 : 18;
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last(), kind);
        EXPECT_FALSE(w.window.action(QStringLiteral("MWon"))->isEnabled());
        EXPECT_GE(w.window.history().lines().size(), 10);
    }
}

TEST(GameScreen, LeavingAndClosingAsk) {
    GameWindow w;
    // Closing during a running single game asks "To leave game?"; no keeps it.
    w.answer = 2;
    EXPECT_FALSE(w.window.close());
    EXPECT_TRUE(w.window.gameShown());
    EXPECT_EQ(w.asked, (QList<int>{5}));
    // "Exit to menu" asks "To leave in the menu?"; yes goes back to the menu.
    w.answer = 1;
    w.window.action(QStringLiteral("MExitM"))->trigger();
    EXPECT_EQ(w.asked.last(), 8);
    EXPECT_TRUE(w.window.menuShown());
    EXPECT_FALSE(w.window.gameShown());
    EXPECT_TRUE(w.picture("RxGIFAnPCL")->isVisible());
    EXPECT_FALSE(w.window.flow().inGame());
}

TEST(GameScreen, ResigningEndsTheGameWithTheLostMessage) {
    GameWindow w;
    w.answer = 1; // yes to "You wish to surrender?", then "Ok" on the result
    w.window.action(QStringLiteral("MWon"))->trigger();
    EXPECT_EQ(w.asked, (QList<int>{12, 2}));
    EXPECT_EQ(w.window.flow().result(), GameResult::Lost);
    EXPECT_TRUE(w.window.gameShown());
    EXPECT_FALSE(w.window.action(QStringLiteral("MWon"))->isEnabled());
    EXPECT_TRUE(w.window.action(QStringLiteral("MExitM"))->isEnabled());
    // After the end nothing is asked on leaving.
    w.window.action(QStringLiteral("MExitM"))->trigger();
    EXPECT_EQ(w.asked.size(), 2);
    EXPECT_TRUE(w.window.menuShown());
}

namespace {

GameBoard fieldWith(std::initializer_list<Cell> side1, std::initializer_list<Cell> side2) {
    GameBoard b;
    setupBoard(b);
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            b.at(r, c) = Empty;
    for (Cell c : side1)
        b.at(c) = Side1;
    for (Cell c : side2)
        b.at(c) = Side2;
    return b;
}

} // namespace

// A side without a move passes: the player is told which side, in his
// language, and the history keeps one numbered line per move pair.
TEST(GameScreen, APassIsToldAndTheHistoryStaysNumbered) {
    GameWindow w;
    QStringList told;
    w.window.setNoticeSinkForTests([&](const QString& text) { told.append(text); });
    GameFlow& flow = w.window.flow();
    flow.timer1().setInterval(5);
    // Side 1's only piece is boxed into its corner; side 2 can move.
    flow.loadPosition(fieldWith({{3, 3}}, {{3, 4}, {4, 3}, {4, 4}, {3, 5}, {5, 3}, {5, 5}, {9, 9}}),
                      2);
    ASSERT_EQ(flow.turn(), 2);
    w.drag({9, 9}, w.at({8, 8}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() == 2; }, 5000));
    EXPECT_EQ(told, (QStringList{wordText(w::OpponentCannotMove, English)}));
    w.drag({8, 8}, w.at({7, 7}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() == 2; }, 5000));
    const QStringList& lines = w.window.history().lines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(4), (QStringList{"01. G2:F3 --", "02. F3:E4 --"}));

    // Now the local side is boxed in: it passes, the computer moves.
    told.clear();
    w.window.settings().Language = German;
    flow.loadPosition(
        fieldWith({{9, 10}, {10, 9}, {9, 9}, {8, 10}, {10, 8}, {8, 8}, {4, 4}}, {{10, 10}}), 2);
    EXPECT_EQ(told, (QStringList{wordText(w::YouCannotMove, German)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() != 1; }, 10000));
    EXPECT_TRUE(w.window.history().lines().at(6).startsWith(QStringLiteral("03. -- ")));
}

// A step of side 1 that the rules refuse ends the game in the player's
// favour, with a notice saying why.
TEST(GameScreen, AStepTheRulesRefuseEndsTheGame) {
    Window w;
    QList<int> asked;
    QStringList told;
    w.window.setAnswerForTests([&](int kind) {
        asked.append(kind);
        return 1;
    });
    w.window.setNoticeSinkForTests([&](const QString& text) { told.append(text); });
    w.window.setPlayerFactoryForTests([](const GameSetup&) {
        return std::make_unique<testsupport::ScriptedPlayer>(
            std::deque<testsupport::ScriptEntry>{testsupport::step(5, 5, 8, 8)});
    });
    w.window.settings().FirstCourse = 1;
    w.click();
    w.window.action(QStringLiteral("MGamePC1"))->trigger();
    GameFlow& flow = w.window.flow();
    flow.timer1().setInterval(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flow.running(); }, 5000));
    GameBoard start;
    setupBoard(start);
    EXPECT_EQ(flow.board(), start);
    EXPECT_EQ(flow.result(), GameResult::Won);
    EXPECT_EQ(told, (QStringList{wordText(w::OpponentBrokeRules, English)}));
    EXPECT_EQ(asked, (QList<int>{1}));
    EXPECT_TRUE(w.window.action(QStringLiteral("MExitM"))->isEnabled());
}

// First mover, theme and diagonal stay locked in the options while the game
// screen is shown, also after its game has ended; on the menu screen they
// are free again.
TEST(GameScreen, OptionsStayLockedOnTheGameScreen) {
    GameWindow w;
    auto lockedStates = [&](const std::function<void()>& open) {
        QList<bool> enabled;
        TFormOpt* dialog = w.window.optionsDialog();
        // Looked at once the dialog is the modal window, however long a
        // loaded machine takes to show it.
        testsupport::whenModal(dialog, [&enabled, dialog] {
            for (const char* name : {"ComboBoxFHod", "ComboBoxTema", "CheckBoxDiagonal"})
                enabled.append(dialog->findChild<QWidget*>(QLatin1String(name))->isEnabled());
            dialog->reject();
        });
        open();
        return enabled;
    };
    const auto fromSideButton = [&] { testsupport::armAndClick(w.window.gameScreen()->button(5)); };
    EXPECT_EQ(lockedStates(fromSideButton), (QList<bool>{false, false, false}));
    w.answer = 1;
    w.window.action(QStringLiteral("MWon"))->trigger();
    ASSERT_FALSE(w.window.flow().running());
    EXPECT_EQ(lockedStates(fromSideButton), (QList<bool>{false, false, false}));
    w.window.action(QStringLiteral("MExitM"))->trigger();
    ASSERT_TRUE(w.window.menuShown());
    EXPECT_EQ(lockedStates([&] { w.window.action(QStringLiteral("MOptions"))->trigger(); }),
              (QList<bool>{true, true, true}));
}

// A new installation plays single games against the beginner, the described
// search at the depth of a new game; the level chosen later is the level of
// the next single game, and of the game running when it is chosen.
TEST(GameScreen, SingleGamesPlayAtTheLevel) {
    Window w;
    EXPECT_EQ(w.window.settings().Level, 2);
    w.window.setAnswerForTests([](int) { return 1; });
    w.click();
    w.window.action(QStringLiteral("MGamePC1"))->trigger();
    auto computer = [&] { return qobject_cast<ComputerPlayer*>(w.window.session().player()); };
    EXPECT_EQ(computer()->level(), 1);
    EXPECT_EQ(computer()->depth(), 2);
    w.window.action(QStringLiteral("MExitM"))->trigger();
    w.window.settings().Level = 5;
    w.window.action(QStringLiteral("MGamePC1"))->trigger();
    EXPECT_EQ(computer()->level(), 4);
}

// Side-panel captions: 12 points, 14 under the pointer; German 10 throughout
// (16, 19 and 13 pixels at 96 dots per inch).
TEST(GameScreen, SidePanelButtonFonts) {
    for (int language : {English, German}) {
        Window w;
        w.window.settings().Language = language;
        w.click();
        w.window.action(QStringLiteral("MGamePC1"))->trigger();
        StyledButton* b = w.window.gameScreen()->button(2);
        EXPECT_EQ(b->font().pixelSize(), language == German ? 13 : 16);
        EXPECT_EQ(b->hotFont().pixelSize(), language == German ? 13 : 19);
    }
}

TEST(GameScreen, PerspectiveBoardLayout) {
    Window w;
    w.window.setAnswerForTests([](int) { return 1; });
    w.click();
    // Choose the board in the options dialog, as a player does.
    auto* boards = w.window.optionsDialog()->findChild<QComboBox*>(QStringLiteral("ComboBoxBoard"));
    ASSERT_NE(boards, nullptr);
    boards->setCurrentIndex(20);
    EXPECT_EQ(w.window.settings().Board, 20);
    w.window.action(QStringLiteral("MGamePC1"))->trigger();
    ASSERT_TRUE(w.window.gameShown());
    // Board 20: no caption, the board 45 from the top, the status panel below the window.
    ASSERT_EQ(w.window.boardPicture().board(), 20);
    EXPECT_EQ(w.window.gameScreen()->boardRect(), QRect(10, 45, 683, 553));
    EXPECT_FALSE(w.child("ImCapt")->isVisible());
    EXPECT_GT(w.window.gameScreen()->statusRect().top(), 600);
}

TEST(MainWindow, LanguageSwitchInTheOptionsRenamesTheMenuAtOnce) {
    Window w;
    w.click();
    auto* languages =
        w.window.optionsDialog()->findChild<QComboBox*>(QStringLiteral("ComboBoxLang"));
    ASSERT_NE(languages, nullptr);
    languages->setCurrentIndex(German);
    EXPECT_EQ(w.window.findChild<QMenu*>(QStringLiteral("MGame"))->title(),
              QStringLiteral("Spiel"));
    EXPECT_EQ(w.window.action(QStringLiteral("MOptions"))->text(), QStringLiteral("Setup"));
    EXPECT_EQ(w.window.action(QStringLiteral("MExit"))->text(), QStringLiteral("Exit"));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Talvern"));
    languages->setCurrentIndex(Russian);
    EXPECT_EQ(w.window.findChild<QMenu*>(QStringLiteral("MGame"))->title(),
              QString::fromUtf8("Игра"));
    EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8("Талверн"));
    // The settings file written at exit keeps the language.
    w.window.close();
    TSettings read;
    ReadSettings(read, w.folder.path, clubConfig());
    EXPECT_EQ(read.Language, Russian);
}

TEST(MenuAvailability, PerScreen) {
    struct Case {
        const char* item;
        bool startUp, menu, single, network, tournament, opponentsTurn, over, awaitingDraw;
    } cases[] = {
        {"MGame", false, true, true, true, true, true, true, true},
        {"MGamePC1", false, true, false, false, false, false, false, false},
        {"MGameNetT", false, true, false, false, false, false, false, false},
        {"MWon", false, false, true, true, true, false, false, false},
        {"CButton2", false, false, true, true, true, false, false, false},
        {"MNih", false, false, false, true, false, false, false, false},
        {"CButton3", false, false, false, true, false, false, false, false},
        {"MSave", false, false, true, true, true, false, false, false},
        {"MLoad", false, false, true, false, false, true, true, false},
        {"MSaveH", false, false, true, true, true, true, true, true},
        {"MOptions", false, true, true, true, true, true, true, true},
        {"MExit", false, true, true, true, true, true, true, true},
        {"MExitM", false, false, true, true, true, false, true, false},
        {"MScore", false, false, false, false, true, false, false, false},
        {"CButton1", false, false, false, false, true, false, false, false},
    };
    const auto startUp = menuAvailability(Screen::StartUp);
    const auto menu = menuAvailability(Screen::Menu);
    const auto single = menuAvailability(Screen::Game, {GameKind::SingleVsComputer});
    const auto network = menuAvailability(Screen::Game, {GameKind::SingleNetwork});
    const auto tournament = menuAvailability(Screen::Game, {GameKind::LocalTournament});
    const auto opponentsTurn =
        menuAvailability(Screen::Game, {GameKind::SingleVsComputer, false, true});
    const auto over = menuAvailability(Screen::Game, {GameKind::SingleVsComputer, true});
    const auto awaitingDraw =
        menuAvailability(Screen::Game, {GameKind::SingleNetwork, false, false, true});
    for (const Case& c : cases) {
        const QString k = QLatin1String(c.item);
        EXPECT_EQ(startUp.value(k), c.startUp) << c.item;
        EXPECT_EQ(menu.value(k), c.menu) << c.item;
        EXPECT_EQ(single.value(k), c.single) << c.item;
        EXPECT_EQ(network.value(k), c.network) << c.item;
        EXPECT_EQ(tournament.value(k), c.tournament) << c.item;
        EXPECT_EQ(opponentsTurn.value(k), c.opponentsTurn) << c.item;
        EXPECT_EQ(over.value(k), c.over) << c.item;
        EXPECT_EQ(awaitingDraw.value(k), c.awaitingDraw) << c.item;
    }
    // Neither the network tournament nor the club's rated game has a local
    // score page; no draw is offered in the middle of a chain.
    for (GameKind kind : {GameKind::NetworkTournament, GameKind::ClubRated})
        EXPECT_FALSE(menuAvailability(Screen::Game, {kind}).value(QStringLiteral("MScore")));
    EXPECT_FALSE(
        menuAvailability(Screen::Game, {GameKind::SingleNetwork, false, false, false, true})
            .value(QStringLiteral("MNih")));
}

TEST(StyledButton, PressGuard) {
    QWidget host;
    host.resize(200, 100);
    StyledButton b(&host);
    b.setGeometry(10, 10, 100, 30);
    int activated = 0;
    QObject::connect(&b, &StyledButton::activated, [&] { ++activated; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Reached by tabbing only: a click (as from the keyboard's default action) does nothing.
    b.setFocus();
    b.click();
    EXPECT_EQ(activated, 0);
    // A key press on it arms it.
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(activated, 1);
    // The pointer moving inside arms it too; leaving disarms.
    QTest::mouseMove(&b, {5, 5});
    QTest::mouseClick(&b, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(activated, 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    b.click();
    EXPECT_EQ(activated, 2);
}

TEST(Intro, TitleLayoutAndColourRotation) {
    const TitleLayout seven = layOutTitle(QStringLiteral("TALVERN"));
    ASSERT_EQ(seven.x.size(), 7);
    EXPECT_EQ(seven.x[0], 323);
    EXPECT_EQ(seven.x[1], 323 + 38);
    EXPECT_EQ(seven.pixelHeight, 44);
    // A wide letter moves the start 5 left and shifts every later letter 8 right.
    const TitleLayout wide = layOutTitle(QStringLiteral("MAXIM"));
    EXPECT_EQ(wide.x[0], 360 - 5 + 5); // the first M and the I move the start; the last M does not
    EXPECT_EQ(wide.x[1], wide.x[0] + 38 + 8);
    EXPECT_EQ(wide.x[4], wide.x[0] + 4 * 38 + 8 - 8);
    const TitleLayout longTitle = layOutTitle(QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(longTitle.pixelHeight, 38);
    EXPECT_EQ(longTitle.y, 230);
    EXPECT_EQ(longTitle.x[1] - longTitle.x[0], 30);

    IntroAnimation intro(
        QStringLiteral("TALVERN"), QStringLiteral("date"), QImage(64, 64, QImage::Format_ARGB32),
        {QImage(40, 40, QImage::Format_ARGB32), QImage(40, 40, QImage::Format_ARGB32)});
    intro.tick();
    const auto first = intro.letterColours();
    EXPECT_EQ(first[0], qRgb(255, 0, 255));
    EXPECT_EQ(first[6], qRgb(255, 0, 0)); // Windows 255 is red
    for (int i = 1; i < 12; ++i)
        intro.tick();
    EXPECT_EQ(intro.letterColours(), first);
    intro.tick(); // frame 12: each letter takes its left neighbour's colour
    EXPECT_EQ(intro.letterColours()[1], first[0]);
    EXPECT_EQ(intro.letterColours()[0], first[10]);
}

TEST(Intro, SpritesRunClockwiseRoundThePath) {
    const QRect path = IntroAnimation::kSpritePath;
    QPoint p = path.topLeft();
    EXPECT_EQ(nextClockwise(p, path), QPoint(186, 132));
    EXPECT_EQ(nextClockwise(path.topRight(), path), QPoint(670, 133));
    EXPECT_EQ(nextClockwise(path.bottomRight(), path), QPoint(669, 428));
    EXPECT_EQ(nextClockwise(path.bottomLeft(), path), QPoint(185, 427));
    const int perimeter = 2 * (path.width() - 1) + 2 * (path.height() - 1);
    for (int i = 0; i < perimeter; ++i)
        p = nextClockwise(p, path);
    EXPECT_EQ(p, path.topLeft());
}

TEST(Theme, GradientRows) {
    const QRgb top = qRgb(0, 128, 0), bottom = qRgb(255, 255, 255);
    EXPECT_EQ(gradientRow(top, bottom, 0, 600), top);
    EXPECT_EQ(gradientRow(top, bottom, 599, 600), bottom);
    // Halfway over three rows: 127.5 rounds to even 128, 191.5 to 192.
    EXPECT_EQ(gradientRow(top, bottom, 1, 3), qRgb(128, 192, 128));
    EXPECT_EQ(gradientRow(top, bottom, 0, 1), top);
    EXPECT_EQ(themeColours(0).GameTopColour, qRgb(0, 128, 0));
    EXPECT_EQ(themeColours(1).HeadingColour, qRgb(0xFF, 0x64, 0x64));
}

// ---- Help in a single game against the computer ----

namespace {

bool ringAround(const QImage& image, const QRect& cell) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 215, 0))
                return true;
    return false;
}

} // namespace

// The hint key asks the strongest level for the local player's move; it rings
// the piece and where its turn would end, moves nothing, and goes when the
// board changes.
TEST(GameScreen, HintRingsTheStrongestMoveWithoutMakingIt) {
    GameWindow w;
    GameFlow& flow = w.window.flow();
    ASSERT_EQ(flow.turn(), 2);
    QAction* hint = w.window.action(QStringLiteral("MHint"));
    ASSERT_TRUE(hint->isEnabled());
    EXPECT_EQ(hint->shortcut(), QKeySequence(Qt::Key_H));
    EXPECT_EQ(hint->text(), QStringLiteral("Hint"));
    const GameBoard before = flow.board();
    QSignalSpy shown(&w.window, &MainWindow::hintShown);
    w.window.activateWindow();
    if (QTest::qWaitForWindowActive(&w.window))
        QTest::keyClick(&w.window, Qt::Key_H);
    else
        hint->trigger(); // a platform without window activation: the item itself
    ASSERT_TRUE(shown.wait(15000));
    ASSERT_TRUE(w.window.hint().has_value());
    const auto [from, to] = *w.window.hint();
    EXPECT_EQ(flow.board(), before);
    EXPECT_EQ(flow.turn(), 2);
    EXPECT_EQ(before.at(from), Side2);
    EXPECT_EQ(before.at(to), Empty);
    const QImage screen = w.window.canvas()->grab().toImage();
    const QPoint board = w.window.gameScreen()->boardRect().topLeft();
    EXPECT_TRUE(
        ringAround(screen, w.window.boardPicture().pieceRect(to.row, to.col).translated(board)));
    EXPECT_TRUE(ringAround(
        screen, w.window.boardPicture().pieceRect(from.row, from.col).translated(board)));

    // The local player's own move takes the hint away.
    w.drag({8, 8}, w.at({7, 7}));
    EXPECT_EQ(flow.turn(), 1);
    EXPECT_FALSE(w.window.hint().has_value());
    EXPECT_FALSE(hint->isEnabled());
}

// Take-back returns to the start of the local player's previous turn, board
// and history alike; redo goes forward again until the player moves anew.
TEST(GameScreen, TakeBackAndRedoThroughTheHistory) {
    Window w;
    w.window.setPlayerFactoryForTests([](const GameSetup&) {
        return std::make_unique<testsupport::ScriptedPlayer>(std::deque<testsupport::ScriptEntry>{
            testsupport::step(5, 5, 6, 6), testsupport::step(5, 4, 6, 4),
            testsupport::step(5, 3, 6, 3)});
    });
    w.window.settings().FirstCourse = 2;
    w.window.settings().Board = 0;
    w.click();
    w.window.action(QStringLiteral("MGamePC1"))->trigger();
    GameFlow& flow = w.window.flow();
    flow.timer1().setInterval(5);
    QAction* undo = w.window.action(QStringLiteral("MUndo"));
    QAction* redo = w.window.action(QStringLiteral("MRedo"));
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    auto localMove = [&](Cell from, Cell to) {
        ASSERT_TRUE(flow.pick(from));
        ASSERT_EQ(flow.drop(to), DropOutcome::Step);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flow.turn() == 2 && !flow.thinking(); }, 5000));
    };
    const GameBoard start = flow.board();
    const QStringList startHistory = w.window.history().lines();
    localMove({8, 8}, {7, 7});
    const GameBoard afterOne = flow.board();
    const QStringList historyOne = w.window.history().lines();
    localMove({8, 9}, {7, 9});
    const GameBoard afterTwo = flow.board();
    const QStringList historyTwo = w.window.history().lines();
    ASSERT_EQ(historyTwo.size(), startHistory.size() + 2);

    const struct {
        QAction* command;
        const GameBoard& board;
        const QStringList& history;
        bool undoOn;
        bool redoOn;
    } steps[] = {
        {undo, afterOne, historyOne, true, true}, {undo, start, startHistory, false, true},
        {redo, afterOne, historyOne, true, true}, {redo, afterTwo, historyTwo, true, false},
        {undo, afterOne, historyOne, true, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(steps[i].command->isEnabled()) << "step " << i;
        steps[i].command->trigger();
        EXPECT_EQ(flow.board(), steps[i].board) << "step " << i;
        EXPECT_EQ(w.window.history().lines(), steps[i].history) << "step " << i;
        EXPECT_EQ(flow.turn(), 2) << "step " << i;
        EXPECT_EQ(undo->isEnabled(), steps[i].undoOn) << "step " << i;
        EXPECT_EQ(redo->isEnabled(), steps[i].redoOn) << "step " << i;
    }
    // A new move from the position taken back: nothing is left to redo.
    localMove({8, 10}, {7, 10});
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(flow.board().at(7, 10), Side2);
    EXPECT_EQ(flow.board().at(7, 9), Empty);
}

// The hint and the take-back are offered only in a single game against the
// computer, never where a result is recorded or a person is the opponent.
TEST(MenuState, HelpOnlyInSingleGamesAgainstTheComputer) {
    const struct {
        GameKind kind;
        bool offered;
    } cases[] = {
        {GameKind::SingleVsComputer, true},   {GameKind::LocalTournament, false},
        {GameKind::ClubRated, false},         {GameKind::SingleNetwork, false},
        {GameKind::NetworkTournament, false}, {GameKind::WorldTournament, false},
    };
    for (const auto& c : cases) {
        GameState g;
        g.kind = c.kind;
        g.canTakeBack = g.canRedo = true;
        const QHash<QString, bool> on = menuAvailability(Screen::Game, g);
        for (const char* item : {"MHint", "MUndo", "MRedo"})
            EXPECT_EQ(on.value(QLatin1String(item)), c.offered) << item << " " << int(c.kind);
        g.opponentsTurn = true;
        EXPECT_FALSE(menuAvailability(Screen::Game, g).value(QStringLiteral("MHint")));
    }
    EXPECT_FALSE(menuAvailability(Screen::Menu).value(QStringLiteral("MHint")));
}
