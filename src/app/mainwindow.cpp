/*
 * Runs the main window and its three screens: the intro, the menu screen and the game screen,
 * tracked by introShown_, menuShown_ and gameShown_. FormCreate builds the canvas, the game
 * session, pointer input, game screen, menus, club buttons and options dialog, and connects the
 * game flow's signals to redraws, sounds, history and dialogs. The first paint calls FormPaint,
 * which reads the settings, loads the pictures and starts the intro timer. A click ends the intro
 * and shows the menu. Starting a game switches to the game screen, and leaving returns to the
 * menu. Menu items and side buttons are enabled from one table per screen and game state.
 */
#include "mainwindow.h"

#include "canvas.h"
#include "clubstartup.h"
#include "gameoutcome.h"
#include "gamescreen.h"
#include "intro.h"
#include "loadrefusal.h"
#include "menuscreen.h"
#include "ratedgame.h"

#include "club/account/accountwindow.h"
#include "club/chat/formchat.h"
#include "club/client/clubaccount.h"
#include "club/stats/formstat.h"
#include "club/world/worldtopten.h"
#include "core/ai/levels.h"
#include "core/cp1251.h"
#include "core/words.h"
#include "game/computerplayer.h"
#include "records/atomicfile.h"
#include "ui/animatedpicture.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/infowindow.h"
#include "ui/dialogs/messagekinds.h"
#include "ui/dialogs/messagewindow.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/options/formopt.h"
#include "ui/options/languageapply.h"
#include "ui/pictures.h"
#include "ui/sound/sound.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolTip>
#include <QUrl>

namespace talvern {

namespace {

// Wraps a name in double quotes for hints and notices.
QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Indexed by Language & 3 when a cell's voice resource name is built.
const char* const kVoicePrefixes[] = {"WEngM", "WRusM", "WDeuM", "WFraF"};

} // namespace

MainWindow::MainWindow(ProgramFolder folder, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)), records_(folder_.path) {
    // All building is done in FormCreate. The constructor only stores the folder and opens the
    // records there.
    FormCreate();
}

namespace {

// The keys of the commands that have one.
QKeySequence commandKey(const char* name) {
    // Commands outside these three get an empty sequence, so setShortcut leaves them without a
    // key.
    const QLatin1String n(name);
    if (n == QLatin1String("MHint"))
        return QKeySequence(Qt::Key_H);
    if (n == QLatin1String("MUndo"))
        return QKeySequence::Undo;
    if (n == QLatin1String("MRedo"))
        return QKeySequence(Qt::CTRL | Qt::Key_Y);
    return {};
}

} // namespace

const QList<MainWindow::CommandDef>& MainWindow::commandDefs() {
    // The order of this table is the order of the items in each menu. An entry without a function
    // is still created, but it is never connected and applyMenuState keeps it disabled.
    static const QList<CommandDef> defs{
        {"MGame", "MGamePC1", &MainWindow::startSingleGame, false},
        {"MGame", "MGamePCT", &MainWindow::openMembersTable, false},
        {"MGame", "MGameNet1", &MainWindow::startSingleNetworkGame, false},
        {"MGame", "MGameNetT", &MainWindow::startNetworkTournament, false},
        {"MGame", "MWon", &MainWindow::resignGame, true},
        {"MGame", "MNih", &MainWindow::offerDraw, false},
        {"MGame", "MSave", &MainWindow::saveGame, false},
        {"MGame", "MLoad", &MainWindow::loadGame, false},
        {"MGame", "MSaveH", &MainWindow::saveHistory, false},
        {"MGame", "MHint", &MainWindow::showHint, true},
        {"MGame", "MUndo", &MainWindow::takeBackTurn, false},
        {"MGame", "MRedo", &MainWindow::redoTurn, false},
        {"MGame", "MOptions", &MainWindow::openOptionsFromMenu, true},
        {"MGame", "MExitM", &MainWindow::leaveGameForMenu, false},
        {"MGame", "MExit", &MainWindow::closeWindow, false},
        {"MClub", "MChamp", &MainWindow::showChampions, false},
        {"MClub", "MNet", &MainWindow::showNetworkGames, false},
        {"MClub", "MScore", &MainWindow::showScore, false},
        {"MHelp", "MAbout", &MainWindow::showAbout, false},
        {"MHelp", "MPapa", nullptr, false},
    };
    return defs;
}

MainWindow::~MainWindow() {
    // The session is left before audio stops.
    session_->leave();
    StopAudio();
}

QWidget* MainWindow::canvas() const {
    return canvas_;
}

void MainWindow::FormCreate() {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The game screen, club buttons and caption label are all children of this canvas. createMenu
    // must run before connectMenuPictures, which looks up actions by name. game_ must exist before
    // connectSideButtons and connectFlow use its buttons, figures and chat line.
    canvas_ = new Canvas(this, {kClientWidth, kClientHeight});
    setCentralWidget(canvas_);
    // The window takes the fixed size of the canvas and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    session_ = new GameSession(buildStandardPlayer, {}, this);
    input_ = std::make_unique<PointerInput>(flow(), picture_);
    game_ = new GameScreen(canvas_);
    createMenu();
    setWindowTitle(wordText(w::Game, settings_.Language));
    clubStart_ = new ClubStartUp(settings_, folder_.path, this);
    connect(
        clubStart_, &ClubStartUp::newsArrived, this,
        [this](const QString& message, const QString& line2, const QString& link) {
            ShowAttention(this, message, line2, link);
        },
        Qt::QueuedConnection); // shown from the event loop, not inside the network reply
    connect(&clubStart_->account(), &ClubAccount::stateChanged, this, [this] {
        if (menuShown_)
            ShowClubButtons(true); // the account lamp follows the club state
    });
    connect(clubStart_, &ClubStartUp::finished, this, [this] {
        if (menuShown_)
            ShowClubButtons(true); // the store button shows once its link is known
    });
    // The launch report needs the statistics address the path list brings.
    connect(clubStart_, &ClubStartUp::finished, this, [this] {
        if (records_.label() != QLatin1String("kaq"))
            worldstats::sendLaunchReport(settings_, folder_.path, this);
    });
    // Every 10 ms the timer advances the intro. It is started only at the end of FormPaint and
    // stopped by endIntro or closeEvent.
    timer2_.setInterval(10);
    connect(&timer2_, &QTimer::timeout, this, &MainWindow::Timer2Timer);
    // When a local tournament cycle ends, its score goes to the World Top Ten entry window.
    connect(this, &MainWindow::localCycleCompleted, this,
            [this](int score) { openWorldTopTenWrite(settings_, score, this); });

    imCapt_ = new QLabel(canvas_);
    imCapt_->setObjectName(QStringLiteral("ImCapt"));
    // The same 600 by 60 rectangle at (150, 5) that DrawCaption copies from the background, so the
    // caption blends into the menu picture.
    imCapt_->setGeometry(150, 5, 600, 60);
    imCapt_->hide();
    connectMenuPictures();
    // Club buttons stay hidden until ShowClubButtons. Each click handler carries its own control
    // name, captured by value.
    for (const ClubButtonDef& def : clubButtonDefs()) {
        auto* button = new ClubButton(def, canvas_);
        button->hide();
        const QString control = QLatin1String(def.control);
        connect(button, &ClubButton::clicked, this,
                [this, control] { clubButtonClicked(control); });
        clubButtons_.append(button);
    }
    connectSideButtons();
    connectFlow();
    formOpt_ = new TFormOpt(settings_, QCoreApplication::applicationDirPath(), this);
    formOpt_->setDataFolder(folder_.path);
    connect(formOpt_, &TFormOpt::themeChanged, this, &MainWindow::applyThemeSwitch);
    connect(formOpt_, &TFormOpt::languageChanged, this, &MainWindow::applyLanguage);
    connect(formOpt_, &TFormOpt::boardChanged, this, &MainWindow::loadBoardPicture);
    connect(formOpt_, &TFormOpt::pieceSetChanged, this, &MainWindow::loadPiecePictures);
    connect(formOpt_, &TFormOpt::rainChanged, this, [](bool play) { SetRain(play); });
    createMembersTable();
    createRatedGame();
    StartAudio();
    // The start-up state applies before the settings are read. FormPaint applies it again after
    // applyLanguage.
    applyMenuState(Screen::StartUp);
    if (auto* s = screen()) {
        // adjustSize runs first, so width and height are final before the window is centred on the
        // available area.
        adjustSize();
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::createMenu() {
    // The menus start with empty titles and are keyed by object name. The second loop and
    // applyMenuState find them by that name.
    for (const char* name : {"MGame", "MClub", "MHelp"}) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QLatin1String(name));
        menus_.insert(QLatin1String(name), menu);
    }
    for (const CommandDef& def : commandDefs()) {
        QMenu* menu = menus_.value(QLatin1String(def.menu));
        if (def.separatorBefore)
            menu->addSeparator();
        QAction* a = menu->addAction(QString());
        a->setObjectName(QLatin1String(def.name));
        a->setShortcut(commandKey(def.name));
        // Items without a function get no connection and do nothing when triggered.
        if (def.run)
            connect(a, &QAction::triggered, this, def.run);
        actions_.insert(a->objectName(), a);
    }
}

// A picture button of the menu screen does what its menu item does, and only
// while that item is available.
void MainWindow::connectMenuPictures() {
    for (const MenuPictureDef& def : menuPictureDefs()) {
        auto* picture = new MenuPicture(def, canvas_);
        picture->hide();
        // A picture is connected only when it names a command and an action of that name exists.
        if (QAction* item = def.command ? action(QLatin1String(def.command)) : nullptr)
            connect(picture, &MenuPicture::activated, item, &QAction::trigger);
        menuPictures_.append(picture);
    }
}

void MainWindow::connectSideButtons() {
    // Entry i runs side button i + 1. The order must match the sideItems table in applyMenuState.
    void (MainWindow::*const commands[6])() = {
        &MainWindow::showScore, &MainWindow::resignGame,          &MainWindow::offerDraw,
        &MainWindow::saveGame,  &MainWindow::openOptionsFromGame, &MainWindow::leaveGameForMenu};
    for (int i = 0; i < 6; ++i)
        connect(game_->button(i + 1), &StyledButton::activated, this, commands[i]);
}

void MainWindow::connectFlow() {
    GameFlow* f = &flow();
    connect(f, &GameFlow::boardChanged, this, &MainWindow::redrawBoard);
    // A move that changes only two cells repaints those two and then just the board area.
    connect(f, &GameFlow::cellsChanged, this, [this](Cell from, Cell to) {
        picture_.drawCell(from.row, from.col, flow().board());
        picture_.drawCell(to.row, to.col, flow().board());
        canvas_->update(boardArea());
    });
    connect(f, &GameFlow::turnChanged, this, [this](int side) { game_->showTurnHand(side); });
    connect(f, &GameFlow::statusChanged, this, &MainWindow::updateStatusPanel);
    connect(f, &GameFlow::clocksChanged, this, &MainWindow::updateClockLabel);
    connect(f, &GameFlow::commandsChanged, this, &MainWindow::applyGameCommands);
    connect(f, &GameFlow::effect, this, &MainWindow::playEffect);
    connect(f, &GameFlow::announce, this, &MainWindow::announceCell);
    connect(f, &GameFlow::moveCompleted, this, [this](int side, Cell from, Cell to) {
        history_.addMoveToHistory(side, from, to);
        showHistory();
    });
    connect(f, &GameFlow::passed, this, &MainWindow::onPassed);
    // The list is cut back to index and this turn's history is appended, so entry index holds the
    // history at the start of that local turn. Example: index 3 leaves entries 0 to 2 and stores
    // the new one as entry 3. Moves taken back and replayed overwrite later entries.
    connect(f, &GameFlow::localTurnStarted, this, [this](int index) {
        historyAtTurn_.resize(static_cast<std::size_t>(index));
        historyAtTurn_.push_back(history_);
    });
    connect(f, &GameFlow::turnRestored, this, [this](int index) {
        // Restoring a turn brings back the history stored for that index at its start.
        history_ = historyAtTurn_[static_cast<std::size_t>(index)];
        showHistory();
    });
    // Whatever changes the board takes an old hint off it.
    connect(f, &GameFlow::boardChanged, this, &MainWindow::clearHint);
    connect(f, &GameFlow::cellsChanged, this, &MainWindow::clearHint);
    connect(f, &GameFlow::drawOfferReceived, this, &MainWindow::onDrawOffered);
    connect(f, &GameFlow::drawRefused, this, [this] { ask(KindOpponentDisagreedDraw); });
    connect(f, &GameFlow::chatReceived, this, [this](const QString& text) {
        PlayEffect(QStringLiteral("SMessage"), false, settings_.Sound);
        showChatLine(text, false);
    });
    connect(game_->chatLine(), &QLineEdit::returnPressed, this, &MainWindow::sendChatLine);
    connect(f, &GameFlow::gameOver, this, &MainWindow::onGameOver);
    connect(game_->firstFigure(), &AnimatedPicture::frameChanged, this, &MainWindow::onFigureFrame);
    connect(game_->secondFigure(), &AnimatedPicture::frameChanged, this,
            &MainWindow::onFigureFrame);
}

void MainWindow::applyLanguage() {
    // Menu texts, the game-screen button fonts, the caption picture and the club hints all depend
    // on the language, so each is refreshed here.
    applyMainWindowLanguage(this, settings_.Language, flow().setup().network());
    game_->setButtonFonts(settings_.Language);
    if (captionInUse_)
        DrawCaption();
    if (menuShown_)
        ShowClubButtons(true);
}

// An item without a command in this build stays off whatever the table says.
void MainWindow::applyMenuState(Screen screen, const GameState& game) {
    // Names missing from the table read as false, so a command or menu the table leaves out is
    // off.
    const QHash<QString, bool> on = menuAvailability(screen, game);
    for (const CommandDef& def : commandDefs())
        action(QLatin1String(def.name))->setEnabled(def.run && on.value(QLatin1String(def.name)));
    for (auto it = menus_.begin(); it != menus_.end(); ++it)
        it.value()->menuAction()->setEnabled(on.value(it.key()));
    // Each side-panel button follows its own entry of the table or, where it
    // has none, its menu item; "Setup" is always on.
    const char* const sideItems[6] = {"CButton1", "CButton2", "CButton3",
                                      "MSave",    nullptr,    "MExitM"};
    // Button 5 has no entry and stays enabled. The others follow the table, whose value for a
    // missing name is false.
    for (int i = 0; i < 6; ++i) {
        const char* item = sideItems[i];
        game_->button(i + 1)->setEnabled(!item || on.value(QLatin1String(item)));
    }
}

void MainWindow::applyGameCommands() {
    // Off the game screen the menu state belongs to the menu or the start-up screen and is left
    // alone.
    if (!gameShown_)
        return;
    const GameFlow& f = flow();
    // The state is built from the flow in the order GameState expects: kind, whether the game is
    // over, whether it runs with turn 1, the pending draw answer, a chain in progress, and whether
    // take-back and redo are possible.
    applyMenuState(Screen::Game,
                   {f.setup().kind, !f.running(), f.running() && f.turn() == 1,
                    f.awaitingDrawAnswer(), f.chainInProgress(), f.canTakeBack(), f.canRedo()});
}

void MainWindow::paintCanvas(QPainter& painter) {
    // The first paint triggers the start-up work once, so the window is on screen before settings
    // and pictures are loaded.
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        FormPaint();
    }
    if (introShown_ && intro_) {
        painter.drawImage(0, 0, intro_->image());
        return;
    }
    // The menu and start-up screens fill black first, so a background picture smaller than the
    // window leaves black around it.
    if (!gameShown_) {
        painter.fillRect(0, 0, kClientWidth, kClientHeight, Qt::black);
        painter.drawImage(0, 0, background_);
        return;
    }
    const TThemeColours& c = themeColours(settings_.Theme);
    // The game screen is drawn from the back: gradient, board, hint rings, then status panel.
    // While a piece is held, the drag image replaces the board picture.
    FillGradient(c.GameTopColour, c.GameBottomColour, 0, kClientHeight, painter, kClientWidth);
    painter.drawImage(game_->boardRect().topLeft(),
                      input_->pieceInHand() ? input_->dragImage() : picture_.image());
    paintHint(painter);
    painter.drawImage(game_->statusRect().topLeft(), game_->statusPanel());
}

void MainWindow::FormPaint() {
    // The settings are read first because every later step, from language to theme and pictures,
    // reads them.
    clubStart_->settingsRead(ReadSettings(settings_, folder_.path, clubConfig()));
    applyLanguage();
    applyMenuState(Screen::StartUp);
    LoadBackground();
    ApplyTheme();
    const std::array<QImage, 2> sprites{loadPicture(QStringLiteral("IntroSprite0"), {40, 40}),
                                        loadPicture(QStringLiteral("IntroSprite1"), {40, 40})};
    intro_ = std::make_unique<IntroAnimation>(
        wordText(w::TitleUpper, settings_.Language), wordText(w::ReleaseDate, settings_.Language),
        loadPicture(QStringLiteral("Logo"), {64, 64}), sprites);
    // The first tick draws the intro's still frame, so the first paint after this has something to
    // show.
    intro_->tick();
    loadBoardPicture();
    loadPiecePictures();
    cursorPicture_ = loadPicture(QStringLiteral("CURSOR1"), {32, 32});
    LoadMenuPictures();
    // A missing voice container turns spoken moves off in the settings for this session.
    if (!loadVoice()) {
        settings_.Voice = false;
        // Shown once this paint is over: a modal window must not open inside it.
        const QString notice =
            wordText(w::CantFind, settings_.Language) + QStringLiteral("FynBSpeech2.rcc");
        QTimer::singleShot(0, this, [this, notice] { ShowAttention(this, notice); });
    }
    // If the records are refused, the settings are not written, the intro timer never starts and
    // the club is not asked.
    if (!readRecordsAtStartUp())
        return;
    // Records labelled "kaq" leave the settings file as it is at start-up.
    const bool writeSettings = records_.label() != QLatin1String("kaq");
    if (writeSettings)
        WriteSettings(settings_, folder_.path);
    timer2_.start();
    // The club is asked once this paint is over; its answers arrive later.
    clubStart_->startAfterFirstPaint(writeSettings);
}

void MainWindow::Timer2Timer() {
    // Ticks that arrive after the intro has ended are ignored.
    if (!introShown_ || !intro_)
        return;
    intro_->tick();
    canvas_->update();
}

void MainWindow::FormClick() {
    if (introShown_)
        endIntro();
}

void MainWindow::endIntro() {
    // The timer stops and the intro is freed before the menu appears. paintCanvas then draws the
    // background, because intro_ is empty.
    introShown_ = false;
    timer2_.stop();
    intro_.reset();
    menuShown_ = true;
    ShowMenuScreen(true);
    canvas_->update();
    Q_EMIT menuScreenShown();
}

void MainWindow::LoadBackground() {
    // Theme 1 uses the FonG background and every other theme uses FonB, scaled to the window.
    background_ = loadPicture(QLatin1String(settings_.Theme == 1 ? "FonG" : "FonB"),
                              {kClientWidth, kClientHeight});
}

void MainWindow::ApplyTheme() {
    const TThemeColours& c = themeColours(settings_.Theme);
    setAttentionTheme(settings_.Theme);
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, QColor(c.HintBackColour));
    tip.setColor(QPalette::ToolTipText, QColor(c.HintBorderColour));
    QToolTip::setPalette(tip);
    game_->applyTheme(c);
}

void MainWindow::applyThemeSwitch() {
    ApplyTheme();
    LoadBackground();
    // The status panel is drawn over the theme gradient, so it must be drawn again.
    if (gameShown_)
        updateStatusPanel();
    canvas_->update();
    if (captionInUse_)
        DrawCaption();
    if (menuShown_)
        ShowClubButtons(true);
}

void MainWindow::LoadMenuPictures() {
    for (MenuPicture* p : menuPictures_)
        p->reset();
}

void MainWindow::ShowMenuScreen(bool on) {
    // The menu state is applied only when showing. Hiding is followed by the game screen, which
    // applies its own state.
    if (on)
        applyMenuState(Screen::Menu);
    game_->HideGameScreen();
    canvas_->update();
    for (MenuPicture* p : menuPictures_) {
        p->setVisible(on);
        // Pictures with a negative shown frame animate while the menu is visible and stop when it
        // is hidden. The others go back to their still frame both ways.
        if (p->def().shownFrame < 0)
            on ? p->play() : p->stop();
        else
            p->reset();
    }
    captionInUse_ = true;
    DrawCaption();
    imCapt_->setVisible(on);
    ShowClubButtons(on);
    if (on && settings_.Rain)
        SetRain(true);
}

void MainWindow::DrawCaption() {
    const int theme = settings_.Theme;
    // The name is CAPTLV, then a letter chosen by Language & 3, then Y for theme 1 on the menu
    // screen and G otherwise. Example: language 0 with theme 2 gives CAPTLVEG. The mask keeps the
    // index inside the four letters.
    const QString name = QStringLiteral("CAPTLV") + QLatin1Char("ERDF"[settings_.Language & 3]) +
                         QLatin1Char(theme == 1 && menuShown_ ? 'Y' : 'G');
    QImage caption = loadPicture(name, {600, 60});
    QImage img(600, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    if (gameShown_) {
        caption = RecolourPicture(caption, theme);
        const TThemeColours& c = themeColours(theme);
        // The gradient runs from -5 to kClientHeight - 5 because the label sits at y 5, so its
        // colours match the canvas gradient behind it.
        FillGradient(c.GameTopColour, c.GameBottomColour, -5, kClientHeight - 5, p, 600);
    } else {
        // Off the game screen the caption is laid over the part of the background it covers.
        p.drawImage(QPoint(0, 0), background_, QRect(150, 5, 600, 60));
    }
    p.drawImage(0, 0, caption);
    p.end();
    imCapt_->setPixmap(QPixmap::fromImage(img));
}

void MainWindow::ShowClubButtons(bool on) {
    const int lang = settings_.Language;
    const ClubState state = clubStart_->account().state();
    // The lamp picture follows the account state and is drawn only on the account button. The
    // other buttons get an empty overlay.
    const QImage lamp = loadPicture(lampPictureName(state), {24, 24});
    const QHash<QString, QString> hints{
        {QStringLiteral("ImWT"), QStringLiteral("World Top Ten")},
        {QStringLiteral("ImChat"), QStringLiteral("Fyn Chat")},
        {QStringLiteral("ImAndroid"),
         wordText(w::Download, lang) + QLatin1Char(' ') + quoted(QStringLiteral("Talvern.apk"))},
        {QStringLiteral("ImStat"), wordText(w::Statistics, lang)},
        {QStringLiteral("ImTour"), QStringLiteral("World Tournament")},
        {QStringLiteral("ImHelp"), wordText(w::Help, lang)},
        {QStringLiteral("ImAc"), wordText(clubStateHint(state), lang)},
        {QStringLiteral("ImGP"),
         quoted(QStringLiteral("Talvern")) + wordText(w::On, lang) + QStringLiteral("Google Play")},
    };
    for (ClubButton* b : clubButtons_) {
        const bool isAccount = b->objectName() == QLatin1String("ImAc");
        b->compose(background_, isAccount ? lamp : QImage(), {24, 0});
        b->setToolTip(hints.value(b->objectName()));
        // The store button stays hidden until the club start-up has supplied a store link. The
        // other buttons just follow on.
        const bool shown =
            on && (b->objectName() != QLatin1String("ImGP") || !clubStart_->storeLink().isEmpty());
        b->setVisible(shown);
    }
}

void MainWindow::closeWindow() {
    close();
}

void MainWindow::resignGame() {
    // The dialog opens only if resigning is allowed now. Answer 1 confirms.
    if (flow().canResign() && ask(KindSurrender) == 1)
        flow().resign();
}

void MainWindow::offerDraw() {
    if (flow().canOfferDraw() && ask(KindOfferDraw) == 1)
        flow().offerDraw();
}

void MainWindow::openOptionsFromMenu() {
    // From the menu bar, the options are treated as opened from the game whenever the game screen
    // is shown.
    openOptions(gameShown_);
}

void MainWindow::openOptionsFromGame() {
    openOptions(true);
}

void MainWindow::leaveGameForMenu() {
    if (gameShown_)
        leaveToMenu(true);
}

void MainWindow::showChampions() {
    openInformation(1);
}

void MainWindow::showNetworkGames() {
    openInformation(2);
}

void MainWindow::showScore() {
    // The score table belongs only to a local tournament on the game screen. Otherwise the command
    // does nothing.
    if (gameShown_ && flow().setup().kind == GameKind::LocalTournament)
        openInformation(3);
}

void MainWindow::showAbout() {
    TFormAbout about(this);
    const QStringList& sites = clubConfig().siteUrls;
    about.setSiteAddresses(sites.value(0), sites.value(1));
    about.showAbout(settings_.Theme, settings_.Language, settings_.Sound);
}

void MainWindow::clubButtonClicked(const QString& control) {
    const int lang = settings_.Language;
    const QString game = quoted(wordText(w::Game, lang));
    // For each control, the unavailable case is tested before the action, so a closed service only
    // shows a notice. A control name not listed here does nothing.
    if (control == QLatin1String("ImChat") && !settings_.ChatOpen) {
        ShowAttention(this, wordText(w::ChatUnavailable, lang));
    } else if (control == QLatin1String("ImWT") && !settings_.TopTenOpen) {
        ShowAttention(this, wordText(w::TopTenUnavailable, lang));
    } else if (control == QLatin1String("ImWT")) {
        openWorldTopTen(settings_, clubStart_->account(), this);
    } else if (control == QLatin1String("ImAndroid") && clubStart_->apkLink().isEmpty()) {
        ShowAttention(this, game + QLatin1Char(' ') + wordText(w::ApkUnavailable, lang));
    } else if (control == QLatin1String("ImAndroid")) {
        clubStart_->downloadApk(this);
    } else if (control == QLatin1String("ImGP") && clubStart_->storeLink().isEmpty()) {
        ShowAttention(this,
                      game + wordText(w::On, lang) + wordText(w::GooglePlayUnavailable, lang));
    } else if (control == QLatin1String("ImGP")) {
        QDesktopServices::openUrl(QUrl(clubStart_->storeLink()));
    } else if (control == QLatin1String("ImHelp")) {
        clubStart_->openHelp();
    } else if (control == QLatin1String("ImAc")) {
        openAccountWindow(false);
    } else if (control == QLatin1String("ImTour")) {
        openTournamentLobby();
    } else if (control == QLatin1String("ImChat")) {
        TFormChat(settings_, this).exec();
    } else if (control == QLatin1String("ImStat")) {
        TFStat(settings_, folder_.path, this).exec();
    }
}

bool MainWindow::openAccountWindow(bool allowRatedPlay) {
    // The window runs modally. The flag is set if rated play is requested while exec() runs, and
    // the club buttons are refreshed afterwards because the account state may have changed.
    account::TFAcc1 window(clubStart_->account(), accountPageUrl(settings_), folder_.path,
                           settings_.Language, settings_.Theme, this);
    window.setRatedPlayAllowed(allowRatedPlay);
    window.setRatedGameLocked(gameShown_ && flow().setup().kind == GameKind::ClubRated);
    bool ratedPlay = false;
    connect(&window, &account::TFAcc1::ratedPlayRequested, this,
            [&ratedPlay] { ratedPlay = true; });
    window.exec();
    ShowClubButtons(menuShown_);
    return ratedPlay;
}

void MainWindow::pointerMovedOverWindow(QPoint pos) {
    // On the menu screen the pointer goes to every menu picture, so each can track hovering.
    if (menuShown_) {
        for (MenuPicture* p : menuPictures_)
            p->pointerOverWindow(pos);
        return;
    }
    if (!gameShown_)
        return;
    // Pointer positions are made relative to the board's top-left before the input sees them. A
    // held piece gets the piece cursor and a repaint of the board.
    const PointerCursor cursor = input_->move(pos - game_->boardRect().topLeft());
    if (cursor == PointerCursor::PieceInHand) {
        setCursor(QCursor(QPixmap::fromImage(cursorPicture_)));
        canvas_->update(boardArea());
    } else {
        setCursor(cursor == PointerCursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void MainWindow::pointerPressed(QPoint pos, Qt::MouseButton button) {
    if (!gameShown_)
        return;
    // A press that picks up a piece switches to the piece cursor and repaints the board for the
    // drag image.
    if (input_->press(pos - game_->boardRect().topLeft(), button)) {
        setCursor(QCursor(QPixmap::fromImage(cursorPicture_)));
        canvas_->update(boardArea());
    }
}

void MainWindow::pointerReleased(QPoint pos, Qt::MouseButton button) {
    if (!gameShown_)
        return;
    const bool wasInHand = input_->pieceInHand();
    const DropOutcome outcome = input_->release(pos - game_->boardRect().topLeft(), button);
    if (outcome == DropOutcome::Ignored && wasInHand && input_->pieceInHand())
        return; // released off the board: the piece stays in hand
    unsetCursor();
    canvas_->update(boardArea());
}

QRect MainWindow::boardArea() const {
    return game_->boardRect();
}

void MainWindow::startSingleGame() {
    if (!menuShown_)
        return;
    // Single games take their first mover and diagonal rule from the settings, the level from
    // computerLevel, and both names from the word table.
    startGame(singleGameSetup(settings_.FirstCourse, computerLevel(), settings_.Diagonal,
                              wordText(w::You, settings_.Language),
                              wordText(w::Computer, settings_.Language)));
}

// The computer's level in a single game: the place of the level setting on
// the ladder the options dialog offers.
int MainWindow::computerLevel() const {
    return ai::levelFromSetting(settings_.Level);
}

void MainWindow::startGame(const GameSetup& setup, std::unique_ptr<Player> player) {
    // A rated start under way is cancelled by any other kind of game.
    if (setup.kind != GameKind::ClubRated)
        rated_->cancelBegin(); // another game overtakes a rated start under way
    showGameScreen(setup);
    // With a player supplied, the start's result is not checked. Without one, a failed start
    // returns to the menu without asking.
    if (player) {
        session_->start(setup, std::move(player));
    } else if (!session_->start(setup)) {
        leaveToMenu(false);
        return;
    }
    applyGameCommands();
    Q_EMIT gameScreenShown();
}

void MainWindow::showGameScreen(const GameSetup& setup) {
    // The menu is hidden and rain stopped before gameShown_ is set. While hidden, ShowMenuScreen
    // still draws the caption in menu style.
    menuShown_ = false;
    ShowMenuScreen(false);
    SetRain(false);
    figures_.reset();
    gameShown_ = true;
    input_->reset();
    picture_.setLabelOrientation(setup.firstMover);
    history_.start(QDateTime::currentDateTime(), setup.localName, setup.opponentName,
                   setup.firstMover);
    showHistory();
    // trimmed() removes the space left when one name is empty.
    game_->name()->setCaption(
        (setup.localName + QStringLiteral(" : ") + setup.opponentName).trimmed());
    applyLanguage();
    layOutAndRedraw(setup.network());
    colourChatLine(setup.firstMover);
}

void MainWindow::layOutAndRedraw(bool network) {
    loadFigures(false); // the layout places other controls by the figures' size
    game_->LayOutGameScreen(picture_.board(), picture_.image().size(), network);
    captionInUse_ = game_->captionShown();
    imCapt_->setVisible(captionInUse_);
    if (captionInUse_)
        DrawCaption();
    // The board redraw also redraws the status panel, now placed by the new layout.
    redrawBoard();
}

// RxGIFAn2 stands for the first mover, whose pieces are the set's white ones,
// and RxGIFAn1 for the second mover.
void MainWindow::loadFigures(bool keepFrames) {
    const PieceNames names = pieceNames(settings_.PieceSet);
    AnimatedPicture* first = game_->firstFigure();
    AnimatedPicture* second = game_->secondFigure();
    // The current frames are read before the animations are replaced, so a piece-set change
    // mid-game can keep the figures' pose.
    const int f1 = first->frame(), f2 = second->frame();
    first->setAnimation(loadAnimation(names.firstFigure, {105, 127}, 9));
    second->setAnimation(loadAnimation(names.secondFigure, {105, 127}, 9));
    if (keepFrames) {
        first->setFrame(f1);
        second->setFrame(f2);
    }
}

void MainWindow::redrawBoard() {
    // Outside a game an empty board is drawn.
    picture_.drawAll(flow().inGame() ? flow().board() : GameBoard{});
    updateStatusPanel();
    canvas_->update();
}

void MainWindow::updateStatusPanel() {
    if (!gameShown_)
        return;
    // The local player's line uses Side2's small piece and the opponent's uses Side1's. Example
    // caption: "40% - You".
    game_->drawStatusPanel(picture_.smallPiece(Side2), picture_.smallPiece(Side1));
    const GameBoard& b = flow().board();
    const GameSetup& s = flow().setup();
    game_->sco1()->setCaption(
        QStringLiteral("%1% - %2").arg(progressPercent(b, Side2)).arg(s.localName));
    game_->sco2()->setCaption(
        QStringLiteral("%1% - %2").arg(progressPercent(b, Side1)).arg(s.opponentName));
    updateFigures();
    canvas_->update(game_->statusRect());
}

// The lead that moves the figures: the advantage while the game runs, after
// the end -1 for a lost game, +1 for a won one and 0 for a draw.
void MainWindow::updateFigures() {
    int lead = advantage(flow().board());
    // Any result other than the three named keeps the board advantage.
    switch (flow().result()) {
    case GameResult::Lost:
        lead = -1;
        break;
    case GameResult::Won:
        lead = 1;
        break;
    case GameResult::Drawn:
        lead = 0;
        break;
    default:
        break;
    }
    AnimatedPicture* first = game_->firstFigure();
    AnimatedPicture* second = game_->secondFigure();
    const StatusFigures::Plays plays =
        figures_.update(lead, flow().setup().firstMover, first->isPlaying(), second->isPlaying());
    if (plays.first)
        first->play();
    if (plays.second)
        second->play();
}

void MainWindow::onFigureFrame(int frame) {
    auto* figure = qobject_cast<AnimatedPicture*>(sender());
    if (!figure || !gameShown_)
        return;
    // A figure that reaches its raised or lowered frame stops there, and updateFigures decides
    // whether either figure plays on.
    if (frame == StatusFigures::kRaisedFrame || frame == StatusFigures::kLoweredFrame) {
        figure->stop();
        updateFigures();
    }
}

void MainWindow::updateClockLabel() {
    // The local clock comes first, then the opponent's, joined by " : ".
    game_->score()->setCaption(GameClock::format(flow().localClock().elapsedMs()) +
                               QStringLiteral(" : ") +
                               GameClock::format(flow().opponentClock().elapsedMs()));
}

void MainWindow::showHistory() {
    game_->history()->setPlainText(history_.lines().join(QLatin1Char('\n')));
    // The cursor moves to the end so the newest line is in view.
    game_->history()->moveCursor(QTextCursor::End);
}

void MainWindow::onGameOver(GameResult result) {
    // The status and commands are refreshed first, so the dialogs below open over the final board
    // and the end-of-game menu state.
    updateStatusPanel();
    applyGameCommands();
    settleWorldTournament(result);
    tellHowTheGameEnded();
    recordNetworkTournamentEnd(result);
    worldstats::reportGame(QUrl(settings_.StatUrl),
                           worldstats::gameCounters(flow().setup().kind, flow().setup().host,
                                                    tournamentResult(result)),
                           this);
    // Rated club games end through finishRatedGame and get no result dialog here.
    if (flow().setup().kind == GameKind::ClubRated) {
        finishRatedGame(result);
        return;
    }
    const std::optional<TournamentOutcome> outcome = recordTournamentEnd(result);
    const int kind = result == GameResult::Won    ? KindWon
                     : result == GameResult::Lost ? KindLost
                                                  : KindDrawn;
    const int answer = ask(kind);
    // The Top Ten message and signal come after the result dialog is answered. Answer 2 then
    // returns to the menu.
    if (outcome && outcome->cycleComplete) {
        showTop10Message(*outcome);
        Q_EMIT localCycleCompleted(outcome->cycleScore);
    }
    if (answer == 2)
        leaveToMenu(false);
}

// A side without a legal move passes; the player is told which once the
// game flow has handed on the turn (the game goes on under the notice).
void MainWindow::onPassed(int side) {
    history_.addPassToHistory(side);
    showHistory();
    const QString text =
        wordText(side == Side2 ? w::YouCannotMove : w::OpponentCannotMove, settings_.Language);
    // The test hook receives the notice at once. Otherwise the notice waits for the event loop, so
    // the flow's turn change finishes first.
    if (testNotice_)
        testNotice_(text);
    else
        QTimer::singleShot(0, this, [this, text] { ShowAttention(this, text); });
}

void MainWindow::onDrawOffered() {
    // Only answer 1 accepts the draw. Any other answer refuses it.
    flow().answerDraw(ask(KindAgreeToDraw) == 1);
}

void MainWindow::notify(const QString& text) {
    if (testNotice_)
        testNotice_(text);
    else
        ShowAttention(this, text);
}

void MainWindow::leaveToMenu(bool askFirst) {
    if (askFirst && flow().running()) {
        const GameKind k = flow().setup().kind;
        // Network games warn of a loss and games that update the player's record warn about the
        // score. Others ask plainly. A finished game leaves without asking.
        const int kind = isNetworkGame(k)         ? KindLeaveMenuLost
                         : updatesPlayerRecord(k) ? KindLeaveMenuScore
                                                  : KindLeaveMenu;
        if (ask(kind) != 1)
            return;
    }
    // A game still running when the player leaves counts as abandoned in its tournament.
    if (flow().running())
        abandonTournamentGame();
    session_->leave();
    input_->reset();
    unsetCursor();
    gameShown_ = false;
    menuShown_ = true;
    // The return-to-menu item is disabled at once, before the menu state is applied.
    actions_.value(QStringLiteral("MExitM"))->setEnabled(false);
    ShowMenuScreen(true);
    Q_EMIT menuScreenShown();
}

void MainWindow::loadBoardPicture() {
    const BoardPicture::Loaded loaded = picture_.loadBoardPicture(settings_.Board);
    // A missing board container resets the board setting to 0. The notice waits for the event
    // loop, since this can run during the first paint.
    if (loaded.containerMissing) {
        settings_.Board = 0;
        const QString notice =
            wordText(w::CantFind, settings_.Language) + QLatin1String(kBoardContainer);
        QTimer::singleShot(0, this, [this, notice] { ShowAttention(this, notice); });
    }
}

void MainWindow::loadPiecePictures() {
    picture_.loadPiecePictures(settings_.PieceSet);
}

void MainWindow::openOptions(bool fromGame) {
    // First mover, theme and diagonal stay locked while the game screen is
    // shown, also once its game is over.
    formOpt_->setGameRunning(fromGame && gameShown_);
    formOpt_->setMenuScreenShown(menuShown_);
    formOpt_->exec();
    // A level changed in the dialog applies at once to a running single game against the computer.
    if (flow().running() && flow().setup().kind == GameKind::SingleVsComputer)
        session_->setComputerLevel(computerLevel());
    if (fromGame && gameShown_)
        applyPictureChanges(formOpt_->boardChangedSinceOpening(),
                            formOpt_->pieceSetChangedSinceOpening());
}

void MainWindow::applyPictureChanges(bool boardChanged, bool piecesChanged) {
    // A new board picture can change its size, and with it the whole layout, so the screen is laid
    // out again. New pieces only need the figures, board and chat colour redrawn.
    if (boardChanged) {
        input_->reset();
        picture_.setLabelOrientation(flow().setup().firstMover);
        layOutAndRedraw(flow().setup().network());
    } else if (piecesChanged) {
        loadFigures(true);
        redrawBoard();
        colourChatLine(flow().setup().firstMover);
    }
}

void MainWindow::saveGame() {
    if (!gameShown_)
        return;
    const QString path = QFileDialog::getSaveFileName(this, wordText(w::Save, settings_.Language),
                                                      folder_.file(QStringLiteral("Game1.tlv")),
                                                      QStringLiteral("Talvern Files (*.tlv)"));
    if (path.isEmpty())
        return;
    // The position is written to a new file that replaces the target whole. A failed write names
    // the path in the notice.
    if (!writeFileAtomically(path, writeSavedPosition(flow().board(), flow().setup().firstMover)))
        ShowAttention(this, wordText(w::FileIncorrect, settings_.Language) + path);
}

void MainWindow::loadGame() {
    if (!gameShown_)
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, wordText(w::Load, settings_.Language), folder_.path,
                                     QStringLiteral("Talvern Files (*.tlv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    QString why;
    std::optional<SavedPosition> pos;
    if (file.open(QIODevice::ReadOnly))
        pos = readSavedPosition(file.read(4097), &why);
    if (!pos) {
        ShowAttention(this, wordText(w::FileIncorrect, settings_.Language) + path,
                      savedGameRefusal(why, settings_.Language));
        return;
    }
    // Orientation, history and level are set before the flow loads the position, so the redraw
    // that follows shows the new side.
    picture_.setLabelOrientation(pos->firstMover);
    history_.setFirstMover(pos->firstMover);
    session_->setComputerLevel(computerLevel());
    flow().loadPosition(pos->board, pos->firstMover);
    redrawBoard();
}

// ---- Help in a single game against the computer ----

// The hint: the strongest level searches the local player's move on a worker
// thread; the answer rings the piece and its target until the board changes.
void MainWindow::showHint() {
    const GameFlow& f = flow();
    auto* computer = qobject_cast<ComputerPlayer*>(session_->player());
    // A hint is given only for a running single game against the computer, on turn 2, while the
    // computer is not thinking.
    if (!gameShown_ || !computer || f.setup().kind != GameKind::SingleVsComputer || !f.running() ||
        f.turn() != 2 || f.thinking())
        return;
    // The hint signal is connected once per computer player. A new player object from a later game
    // gets its own connection.
    if (hintSource_ != computer) {
        connect(computer, &ComputerPlayer::hintReady, this, [this](Cell from, Cell to) {
            hint_ = {from, to};
            canvas_->update(boardArea());
            Q_EMIT hintShown(from, to);
        });
        hintSource_ = computer;
    }
    std::optional<Cell> chainPiece;
    // In the middle of a chain, the hint must continue with the piece that just landed.
    if (f.chainInProgress())
        chainPiece = f.lastDestination();
    computer->requestHint(f.board(), chainPiece, f.setup().diagonal);
}

void MainWindow::clearHint() {
    if (auto* computer = qobject_cast<ComputerPlayer*>(session_->player()))
        computer->cancelHint();
    if (!hint_)
        return;
    hint_.reset();
    canvas_->update(boardArea());
}

void MainWindow::paintHint(QPainter& painter) {
    if (!hint_ || !gameShown_)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const QPoint origin = game_->boardRect().topLeft();
    // Both the piece and its target get a gold ring 3 pixels wide, inset 2 pixels inside the piece
    // rectangle.
    for (const Cell& cell : {hint_->first, hint_->second}) {
        const QRect r = picture_.pieceRect(cell.row, cell.col).translated(origin);
        painter.setPen(QPen(QColor(255, 215, 0), 3));
        painter.drawEllipse(r.adjusted(2, 2, -2, -2));
    }
    painter.restore();
}

void MainWindow::takeBackTurn() {
    // The hint and any held piece are dropped before the flow goes back, so neither refers to the
    // old board.
    clearHint();
    input_->reset();
    flow().takeBack();
    applyGameCommands();
}

void MainWindow::redoTurn() {
    clearHint();
    input_->reset();
    flow().redo();
    applyGameCommands();
}

void MainWindow::saveHistory() {
    if (!gameShown_)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, wordText(w::SaveHistory, settings_.Language),
        folder_.file(QStringLiteral("Game1.txt")), QStringLiteral("Text Files (*.txt)"));
    if (path.isEmpty())
        return;
    // Lines are joined with CRLF, a final CRLF is added, and the text is encoded as CP1251.
    const QByteArray text =
        toCp1251(history_.lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!writeFileAtomically(path, text))
        ShowAttention(this, wordText(w::FileIncorrect, settings_.Language) + path);
}

int MainWindow::ask(int kind) {
    // The test hook answers in place of the dialog. Callers read answer 1 as yes.
    if (testAnswer_)
        return testAnswer_(kind);
    TFormQuest quest(this);
    return quest.ask(kind, settings_.Theme, settings_.Language);
}

void MainWindow::playEffect(const QString& name) {
    // With spoken moves on, the step sound gives way to the voice.
    if (name == QLatin1String("WHod") && settings_.Voice && voiceAvailable())
        return;
    PlayEffect(name, false, settings_.Sound);
}

void MainWindow::announceCell(Cell cell, bool destination) {
    if (!settings_.Voice || !voiceAvailable())
        return;
    // The name is a prefix by Language & 3, then 1 for the starting cell or 2 for the destination,
    // then the cell's name as seen by the first mover. Example: language 0 and a destination give
    // WEngM2 followed by the cell name.
    const QString name = QLatin1String(kVoicePrefixes[settings_.Language & 3]) +
                         QLatin1Char(destination ? '2' : '1') +
                         cellName(cell, flow().setup().firstMover);
    SayResource(name, destination, true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing during the intro asks nothing, writes no settings and skips the clean-up below.
    if (introShown_) {
        timer2_.stop();
        intro_.reset();
        event->accept();
        return;
    }
    if (gameShown_) {
        const GameKind k = flow().setup().kind;
        const bool unfinished = flow().running();
        // A finished game still asks the plain leave question. Unfinished games get the warning
        // that fits their kind, as in leaveToMenu.
        const int kind = !unfinished              ? KindLeaveGame
                         : isNetworkGame(k)       ? KindLeaveGameLost
                         : updatesPlayerRecord(k) ? KindLeaveGameScore
                                                  : KindLeaveGame;
        // Any answer but 1 keeps the window open and the game going.
        if (ask(kind) != 1) {
            event->ignore();
            return;
        }
        if (unfinished)
            abandonTournamentGame();
        session_->leave();
    }
    for (MenuPicture* p : menuPictures_)
        p->clear();
    // The settings are written on every close that gets past the intro.
    WriteSettings(settings_, folder_.path);
    unloadVoice();
    event->accept();
}

} // namespace talvern
