#pragma once
// The menu screen of the main window: the background of the theme, the
// animated picture buttons with their hover behaviour, the caption picture
// and the column of club picture buttons.

#include "ui/animatedpicture.h"
#include "ui/hoverstops.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace talvern {

// One animated picture of the menu screen and where it goes.
struct MenuPictureDef {
    const char* control;
    const char* resource;
    int left, top, width, height;
    int frames;               // at least this many frames
    int shownFrame;           // -1: plays all the time
    int hoverStop, afterStop; // -1: no stop frames
    const char* command;      // the menu item it stands for, or nullptr
};

const QList<MenuPictureDef>& menuPictureDefs();

struct ClubButtonDef {
    const char* control;
    int left, top;
    const char* picture;
};

const QList<ClubButtonDef>& clubButtonDefs();

class MenuPicture : public AnimatedPicture {
    Q_OBJECT
public:
    MenuPicture(const MenuPictureDef& def, QWidget* parent);
    const MenuPictureDef& def() const { return def_; }
    // Pointer over the window (not over this picture), in window coordinates.
    void pointerOverWindow(QPoint pos);
    std::optional<HoverStops::State> hoverState() const;
    void reset();

Q_SIGNALS:
    void activated(); // a click on a picture that stands for a menu item

private:
    void onPointerInside(QPoint pos);
    void onFrame(int frame);
    void apply(HoverStops::Action action);

    MenuPictureDef def_;
    std::optional<HoverStops> hover_;
};

// A 48x48 club button: the background behind it with its picture on top.
class ClubButton : public QLabel {
    Q_OBJECT
public:
    ClubButton(const ClubButtonDef& def, QWidget* parent);
    void compose(const QImage& background, const QImage& overlay = {}, QPoint overlayAt = {});

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ClubButtonDef def_;
    QImage picture_;
};

} // namespace talvern
