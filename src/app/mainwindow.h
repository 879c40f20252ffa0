#pragma once
// The main window: a fixed 900x600 client area below the menu bar on which the
// intro, the menu screen and the game screen are drawn, and from which every
// other window is opened.

#include "menustate.h"
#include "programfolder.h"

#include "core/notation.h"
#include "game/boardpicture.h"
#include "game/gameflow.h"
#include "game/gamesession.h"
#include "game/pointerinput.h"
#include "game/statusfigures.h"
#include "records/localrecords.h"
#include "records/settings.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace talvern {

class IntroAnimation;
class MenuPicture;
class ClubButton;
class ClubStartUp;
class Canvas;
class GameScreen;
class TFormOpt;
class TFormTable;
class TFTour;
class TourClient;
class RatedGame;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 900;
    static constexpr int kClientHeight = 600;

    explicit MainWindow(ProgramFolder folder, QWidget* parent = nullptr);
    ~MainWindow() override;

    bool introShown() const { return introShown_; }
    bool menuShown() const { return menuShown_; }
    bool gameShown() const { return gameShown_; }
    QWidget* canvas() const;
    QAction* action(const QString& name) const { return actions_.value(name); }
    const IntroAnimation* intro() const { return intro_.get(); }
    TSettings& settings() { return settings_; }
    GameSession& session() { return *session_; }
    GameFlow& flow() { return session_->flow(); }
    const GameFlow& flow() const { return session_->flow(); }
    GameScreen* gameScreen() const { return game_; }
    const BoardPicture& boardPicture() const { return picture_; }
    const MoveHistory& history() const { return history_; }
    TFormOpt* optionsDialog() const { return formOpt_; }
    TFormTable* membersTable() const { return formTable_; }
    const LocalRecords& records() const { return records_; }
    ClubStartUp* clubStartUp() const { return clubStart_; }
    // The account window, modal; allowRatedPlay lets "Play global rating" be
    // ticked. True when the member left it asking for rated play.
    bool openAccountWindow(bool allowRatedPlay);
    // True when the records files stopped the start-up; the program then ends.
    bool refusedRecords() const { return refusedRecords_; }

    // Answers the message window would give, for tests; empty asks the person.
    void setAnswerForTests(std::function<int(int kind)> answer) { testAnswer_ = std::move(answer); }
    // Side 1 of the next games, for tests.
    void setPlayerFactoryForTests(PlayerFactory factory) {
        session_->setFactory(std::move(factory));
    }
    // The notices the attention window would show, for tests; empty shows them.
    void setNoticeSinkForTests(std::function<void(const QString&)> sink) {
        testNotice_ = std::move(sink);
    }
    // The Top 10 message (kinds 3 and 4) for tests: kind, score and place.
    void setTop10SinkForTests(std::function<void(int kind, int score, int place)> sink) {
        testTop10_ = std::move(sink);
    }

    // Called by the canvas.
    void paintCanvas(QPainter& painter);
    void FormClick();
    void pointerMovedOverWindow(QPoint pos);
    void pointerPressed(QPoint pos, Qt::MouseButton button);
    void pointerReleased(QPoint pos, Qt::MouseButton button);

    // The commands of the menu items, the picture buttons and the side-panel
    // buttons; each acts only where its item is available.
    void startSingleGame();
    void openMembersTable();
    void startSingleNetworkGame();
    void startNetworkTournament();
    void resignGame();
    void offerDraw();
    void saveGame();
    void loadGame();
    void saveHistory();
    // Single games against the computer: the hint and the take-back with redo.
    void showHint();
    void takeBackTurn();
    void redoTurn();
    // The cells of the hint on the board: the piece and where its turn ends.
    std::optional<std::pair<Cell, Cell>> hint() const { return hint_; }
    void openOptionsFromMenu();
    void openOptionsFromGame();
    void leaveGameForMenu();
    void closeWindow();
    void showChampions();
    void showNetworkGames();
    void showScore();
    void showAbout();
    // The world tournament: the lobby (the ImTour picture), its account.
    void openTournamentLobby();
    TFTour* tournamentLobby() const { return lobby_; }
    TourClient* tourClient();
    // The world tournament's five minutes, shortened by tests.
    void setWorldTimeLimitMsForTests(int ms) { worldTimeLimitMs_ = ms; }
    // A game for the global rating for the logged-in member (the account
    // window's "Play global rating" and the members table's club slot).
    void startRatedGame();
    RatedGame* ratedGame() const { return rated_; }

Q_SIGNALS:
    void menuScreenShown();
    void gameScreenShown();
    // A local player finished a cycle of ten tournament games; the World Top
    // Ten write window opens from here with the cycle score.
    void localCycleCompleted(int cycleScore);
    // A hint has been put on the board.
    void hintShown(talvern::Cell from, talvern::Cell to);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct CommandDef {
        const char* menu;          // the top menu the item belongs to
        const char* name;          // the menu item
        void (MainWindow::*run)(); // nullptr: not in this build, the item stays off
        bool separatorBefore;
    };
    static const QList<CommandDef>& commandDefs();

    void FormCreate();
    void FormPaint();
    void createMenu();
    void connectMenuPictures();
    void connectFlow();
    void connectSideButtons();
    void applyLanguage();
    void applyMenuState(Screen screen, const GameState& game = {});
    void applyGameCommands();
    void LoadBackground();
    void ApplyTheme();
    void LoadMenuPictures();
    void ShowMenuScreen(bool on);
    void ShowClubButtons(bool on);
    void DrawCaption();
    void Timer2Timer();
    void clubButtonClicked(const QString& control);
    void endIntro();

    // Records files and the tournament against the computer.
    void createMembersTable();
    bool readRecordsAtStartUp();
    void refuseRecords(const QString& path);
    void startTournamentGame(int slot, const QString& opponentName);
    std::optional<TournamentOutcome> recordTournamentEnd(GameResult result);
    void abandonTournamentGame();
    void showTop10Message(const TournamentOutcome& outcome);
    void showPlayerInfo(const TPlayerRecord& record, QWidget* parent, int slot = 0);
    const TPlayerRecord& currentPlayer() const;
    void openInformation(int page);

    // The club member's game for the global rating.
    void createRatedGame();
    void chooseClubSlot();
    void onRatedGameReady();
    void onRatedGameFailed();
    void finishRatedGame(GameResult result);
    void abandonRatedGame();
    void showClubSlot();

    // Games against a person at another program.
    void startNetworkGame(GameKind kind);
    void sendChatLine();
    void showChatLine(const QString& text, bool own);
    void colourChatLine(int firstMover);
    void recordNetworkTournamentEnd(GameResult result);
    void tellHowTheGameEnded();

    // The game.
    int computerLevel() const;
    void startGame(const GameSetup& setup, std::unique_ptr<Player> player = nullptr);
    void showGameScreen(const GameSetup& setup);
    void leaveToMenu(bool ask);
    void onGameOver(GameResult result);
    void startWorldTournamentGame(TFTour* lobby);
    void settleWorldTournament(GameResult result);
    void onPassed(int side);
    void onDrawOffered();
    void notify(const QString& text);
    void loadBoardPicture();
    void loadPiecePictures();
    void layOutAndRedraw(bool network);
    void redrawBoard();
    void loadFigures(bool keepFrames);
    void updateStatusPanel();
    void updateFigures();
    void updateClockLabel();
    void onFigureFrame(int frame);
    void applyPictureChanges(bool boardChanged, bool piecesChanged);
    void showHistory();
    void openOptions(bool fromGame);
    void applyThemeSwitch();
    int ask(int kind);
    void playEffect(const QString& name);
    void clearHint();
    void paintHint(QPainter& painter);
    void announceCell(Cell cell, bool destination);
    QRect boardArea() const;

    ProgramFolder folder_;
    TSettings settings_;
    LocalRecords records_;
    bool refusedRecords_ = false;
    bool firstPaintPending_ = true;
    bool introShown_ = true;
    bool menuShown_ = false;
    bool gameShown_ = false;
    bool captionInUse_ = false;
    ClubStartUp* clubStart_ = nullptr;

    Canvas* canvas_ = nullptr;
    QTimer timer2_;
    std::unique_ptr<IntroAnimation> intro_;
    QImage background_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QList<MenuPicture*> menuPictures_;
    QList<ClubButton*> clubButtons_;
    QLabel* imCapt_ = nullptr;
    GameScreen* game_ = nullptr;
    TFormOpt* formOpt_ = nullptr;
    TFormTable* formTable_ = nullptr;
    TourClient* tour_ = nullptr;
    TFTour* lobby_ = nullptr;
    int worldTimeLimitMs_ = 5 * 60 * 1000;
    RatedGame* rated_ = nullptr;

    GameSession* session_ = nullptr;
    BoardPicture picture_;
    std::unique_ptr<PointerInput> input_;
    MoveHistory history_;
    std::vector<MoveHistory> historyAtTurn_; // the history at the start of each local turn
    std::optional<std::pair<Cell, Cell>> hint_;
    QPointer<QObject> hintSource_; // the computer whose hints reach the window
    StatusFigures figures_;
    QImage cursorPicture_;
    std::function<int(int)> testAnswer_;
    std::function<void(const QString&)> testNotice_;
    std::function<void(int, int, int)> testTop10_;
};

} // namespace talvern
