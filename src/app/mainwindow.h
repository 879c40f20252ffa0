#pragma once
// The main window: a fixed 900x600 client area below the menu bar on which the
// intro, the menu screen and the game screen are drawn, and from which every
// other window is opened.

#include "menustate.h"
#include "programfolder.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;
class QLabel;

namespace talvern {

class IntroAnimation;
class MenuPicture;
class ClubButton;
class StyledButton;
class Canvas;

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

    // Called by the canvas.
    void paintCanvas(QPainter& painter);
    void FormClick();
    void pointerMovedOverWindow(QPoint pos);

Q_SIGNALS:
    void menuScreenShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormPaint();
    void createMenu();
    QAction* addCommand(QMenu* menu, const char* name, const QString& text);
    void createSidePanel();
    void applyLanguage();
    void applyMenuState(Screen screen, GameKindInfo kind = {});
    void LoadBackground();
    void ApplyTheme();
    void LoadMenuPictures();
    void ShowMenuScreen(bool on);
    void ShowClubButtons(bool on);
    void DrawCaption();
    void Timer2Timer();
    void runCommand(const QString& name);
    void clubButtonClicked(const QString& control);
    void endIntro();

    ProgramFolder folder_;
    int theme_ = 0;
    int language_ = 0;
    bool firstPaintPending_ = true;
    bool introShown_ = true;
    bool menuShown_ = false;
    bool gameShown_ = false;
    bool captionInUse_ = false;
    QString apkLink_;
    QString storeLink_;
    bool chatOpen_ = false;
    bool topTenOpen_ = false;

    Canvas* canvas_ = nullptr;
    QTimer timer2_;
    std::unique_ptr<IntroAnimation> intro_;
    QImage background_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QList<MenuPicture*> menuPictures_;
    QList<ClubButton*> clubButtons_;
    QList<StyledButton*> sideButtons_;
    QLabel* imCapt_ = nullptr;
};

} // namespace talvern
