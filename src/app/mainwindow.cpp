#include "mainwindow.h"

#include "canvas.h"
#include "intro.h"
#include "menuscreen.h"

#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QUrl>

#ifndef TALVERN_HELP_URL
#define TALVERN_HELP_URL "http://127.0.0.1:8470/help"
#endif

namespace talvern {

namespace {

// Commands whose operation exists in this build; the others stay disabled.
const QStringList kBuiltCommands{QStringLiteral("MExit")};

constexpr int kSidePanelColour = 8421631; // light red, as a Windows colour value

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

MainWindow::MainWindow(ProgramFolder folder, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)) {
    FormCreate();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::canvas() const { return canvas_; }

void MainWindow::FormCreate() {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    canvas_ = new Canvas(this, {kClientWidth, kClientHeight});
    setCentralWidget(canvas_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    createMenu();
    createSidePanel();
    setWindowTitle(wordText(w::Game, language_));
    timer2_.setInterval(10);
    connect(&timer2_, &QTimer::timeout, this, &MainWindow::Timer2Timer);

    imCapt_ = new QLabel(canvas_);
    imCapt_->setObjectName(QStringLiteral("ImCapt"));
    imCapt_->setGeometry(150, 5, 600, 60);
    imCapt_->hide();
    for (const MenuPictureDef& def : menuPictureDefs()) {
        auto* picture = new MenuPicture(def, canvas_);
        picture->hide();
        connect(picture, &MenuPicture::commandRequested, this, &MainWindow::runCommand);
        menuPictures_.append(picture);
    }
    for (const ClubButtonDef& def : clubButtonDefs()) {
        auto* button = new ClubButton(def, canvas_);
        button->hide();
        const QString control = QLatin1String(def.control);
        connect(button, &ClubButton::clicked, this,
                [this, control] { clubButtonClicked(control); });
        clubButtons_.append(button);
    }
    applyMenuState(Screen::StartUp);
    if (auto* s = screen()) {
        const QRect avail = s->availableGeometry();
        adjustSize();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::createMenu() {
    QMenu* game = menuBar()->addMenu(QString());
    game->setObjectName(QStringLiteral("MGame"));
    QMenu* club = menuBar()->addMenu(QString());
    club->setObjectName(QStringLiteral("MClub"));
    QMenu* help = menuBar()->addMenu(QString());
    help->setObjectName(QStringLiteral("MHelp"));
    menus_ = {{QStringLiteral("MGame"), game},
              {QStringLiteral("MClub"), club},
              {QStringLiteral("MHelp"), help}};
    for (const char* name : {"MGamePC1", "MGamePCT", "MGameNet1", "MGameNetT"})
        addCommand(game, name, {});
    game->addSeparator();
    for (const char* name : {"MWon", "MNih", "MSave", "MLoad", "MSaveH"})
        addCommand(game, name, {});
    game->addSeparator();
    addCommand(game, "MOptions", {});
    addCommand(game, "MExitM", {});
    addCommand(game, "MExit", {});
    for (const char* name : {"MChamp", "MNet", "MScore"})
        addCommand(club, name, {});
    addCommand(help, "MAbout", {});
    addCommand(help, "MPapa", {});
    applyLanguage();
}

QAction* MainWindow::addCommand(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    const QString key = QLatin1String(name);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    actions_.insert(key, a);
    return a;
}

void MainWindow::createSidePanel() {
    for (int i = 1; i <= 6; ++i) {
        auto* b = new StyledButton(canvas_);
        b->setObjectName(QStringLiteral("CButton%1").arg(i));
        b->setPressGuard(true);
        b->setColours(themeColours(theme_));
        b->setStyleSheet(QStringLiteral("background: %1")
                             .arg(QColor(fromWindowsColour(kSidePanelColour)).name()));
        b->hide();
        sideButtons_.append(b);
    }
}

void MainWindow::applyLanguage() {
    struct Item {
        const char* name;
        const Word& word;
    };
    const Item items[] = {
        {"MGamePC1", w::SingleGameWithPc}, {"MGamePCT", w::TournamentWithPc},
        {"MGameNet1", w::SingleNetworkGame}, {"MGameNetT", w::NetworkTournament},
        {"MWon", w::ToSurrender},          {"MNih", w::ToAgreeOnDraw},
        {"MSave", w::Save},                {"MLoad", w::Load},
        {"MSaveH", w::SaveHistory},        {"MOptions", w::Setup},
        {"MExitM", w::ExitToMenu},         {"MExit", w::Exit},
        {"MChamp", w::Champions},          {"MNet", w::HistoryOfNetworkGames},
        {"MScore", w::Score},              {"MAbout", w::About},
        {"MPapa", w::Dedication},
    };
    for (const Item& item : items)
        actions_.value(QLatin1String(item.name))->setText(wordText(item.word, language_));
    menus_.value(QStringLiteral("MGame"))->setTitle(wordText(w::Game, language_));
    menus_.value(QStringLiteral("MClub"))->setTitle(wordText(w::Club, language_));
    menus_.value(QStringLiteral("MHelp"))->setTitle(wordText(w::Help, language_));
    for (MenuPicture* p : menuPictures_)
        if (p->def().command)
            p->setToolTip(actions_.value(QLatin1String(p->def().command))->text());
}

void MainWindow::applyMenuState(Screen screen, GameKindInfo kind) {
    const QHash<QString, bool> on = menuAvailability(screen, kind);
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        it.value()->setEnabled(on.value(it.key()) && kBuiltCommands.contains(it.key()));
    for (auto it = menus_.begin(); it != menus_.end(); ++it)
        it.value()->menuAction()->setEnabled(on.value(it.key()));
}

void MainWindow::paintCanvas(QPainter& painter) {
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        FormPaint();
    }
    if (introShown_ && intro_) {
        painter.drawImage(0, 0, intro_->image());
    } else if (gameShown_) {
        const TThemeColours& c = themeColours(theme_);
        FillGradient(c.GameTopColour, c.GameBottomColour, 0, kClientHeight, painter,
                     kClientWidth);
    } else {
        painter.fillRect(0, 0, kClientWidth, kClientHeight, Qt::black);
        painter.drawImage(0, 0, background_);
    }
}

void MainWindow::FormPaint() {
    applyLanguage();
    setWindowTitle(wordText(w::Talvern, language_));
    applyMenuState(Screen::StartUp);
    LoadBackground();
    ApplyTheme();
    const std::array<QImage, 2> sprites{loadPicture(QStringLiteral("IntroSprite0"), {40, 40}),
                                        loadPicture(QStringLiteral("IntroSprite1"), {40, 40})};
    intro_ = std::make_unique<IntroAnimation>(wordText(w::TitleUpper, language_),
                                              wordText(w::ReleaseDate, language_),
                                              loadPicture(QStringLiteral("Logo"), {64, 64}),
                                              sprites);
    intro_->tick();
    LoadMenuPictures();
    timer2_.start();
}

void MainWindow::Timer2Timer() {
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
    introShown_ = false;
    timer2_.stop();
    intro_.reset();
    menuShown_ = true;
    ShowMenuScreen(true);
    canvas_->update();
    Q_EMIT menuScreenShown();
}

void MainWindow::LoadBackground() {
    background_ = loadPicture(QLatin1String(theme_ == 1 ? "FonG" : "FonB"),
                              {kClientWidth, kClientHeight});
}

void MainWindow::ApplyTheme() {
    const TThemeColours& c = themeColours(theme_);
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, QColor(c.HintBackColour));
    tip.setColor(QPalette::ToolTipText, QColor(c.HintBorderColour));
    QToolTip::setPalette(tip);
    for (StyledButton* b : sideButtons_)
        b->setColours(c);
}

void MainWindow::LoadMenuPictures() {
    for (MenuPicture* p : menuPictures_)
        p->reset();
}

void MainWindow::ShowMenuScreen(bool on) {
    if (on)
        applyMenuState(Screen::Menu);
    for (StyledButton* b : sideButtons_)
        b->hide();
    canvas_->update();
    for (MenuPicture* p : menuPictures_) {
        p->setVisible(on);
        if (p->def().shownFrame < 0) {
            on ? p->play() : p->stop();
        } else {
            p->reset();
        }
    }
    captionInUse_ = true;
    DrawCaption();
    imCapt_->setVisible(on);
    ShowClubButtons(on);
}

void MainWindow::DrawCaption() {
    const QString name = QStringLiteral("CAPTLV") + QLatin1Char("ERDF"[language_ & 3]) +
                         QLatin1Char(theme_ == 1 && menuShown_ ? 'Y' : 'G');
    QImage img(600, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.drawImage(QPoint(0, 0), background_, QRect(150, 5, 600, 60));
    p.drawImage(0, 0, loadPicture(name, {600, 60}));
    p.end();
    imCapt_->setPixmap(QPixmap::fromImage(img));
}

void MainWindow::ShowClubButtons(bool on) {
    const QImage lamp = loadPicture(QStringLiteral("LampR24"), {24, 24});
    const QHash<QString, QString> hints{
        {QStringLiteral("ImWT"), QStringLiteral("World Top Ten")},
        {QStringLiteral("ImChat"), QStringLiteral("Fyn Chat")},
        {QStringLiteral("ImAndroid"),
         wordText(w::Download, language_) + QLatin1Char(' ') + quoted(QStringLiteral("Talvern.apk"))},
        {QStringLiteral("ImStat"), wordText(w::Statistics, language_)},
        {QStringLiteral("ImTour"), QStringLiteral("World Tournament")},
        {QStringLiteral("ImHelp"), wordText(w::Help, language_)},
        {QStringLiteral("ImAc"), wordText(w::NotLoggedIn, language_)},
        {QStringLiteral("ImGP"), quoted(QStringLiteral("Talvern")) + wordText(w::On, language_) +
                                     QStringLiteral("Google Play")},
    };
    for (ClubButton* b : clubButtons_) {
        const bool isAccount = b->objectName() == QLatin1String("ImAc");
        b->compose(background_, isAccount ? lamp : QImage(), {24, 0});
        b->setToolTip(hints.value(b->objectName()));
        const bool shown = on && (b->objectName() != QLatin1String("ImGP") || !storeLink_.isEmpty());
        b->setVisible(shown);
    }
}

void MainWindow::runCommand(const QString& name) {
    if (!kBuiltCommands.contains(name))
        return;
    if (name == QLatin1String("MExit"))
        close();
}

void MainWindow::clubButtonClicked(const QString& control) {
    const QString game = quoted(wordText(w::Game, language_));
    if (control == QLatin1String("ImChat") && !chatOpen_) {
        ShowAttention(this, wordText(w::ChatUnavailable, language_));
    } else if (control == QLatin1String("ImWT") && !topTenOpen_) {
        ShowAttention(this, wordText(w::TopTenUnavailable, language_));
    } else if (control == QLatin1String("ImAndroid") && apkLink_.isEmpty()) {
        ShowAttention(this, game + QLatin1Char(' ') + wordText(w::ApkUnavailable, language_));
    } else if (control == QLatin1String("ImGP") && storeLink_.isEmpty()) {
        ShowAttention(this, game + wordText(w::On, language_) +
                                wordText(w::GooglePlayUnavailable, language_));
    } else if (control == QLatin1String("ImGP")) {
        QDesktopServices::openUrl(QUrl(storeLink_));
    } else if (control == QLatin1String("ImHelp")) {
        QDesktopServices::openUrl(QUrl(QStringLiteral(TALVERN_HELP_URL)));
    }
}

void MainWindow::pointerMovedOverWindow(QPoint pos) {
    if (!menuShown_)
        return;
    for (MenuPicture* p : menuPictures_)
        p->pointerOverWindow(pos);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (introShown_) {
        timer2_.stop();
        intro_.reset();
        event->accept();
        return;
    }
    for (MenuPicture* p : menuPictures_)
        p->clear();
    event->accept();
}

} // namespace talvern
