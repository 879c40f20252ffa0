/*
 * Builds the menu screen's animated pictures and club buttons from two static tables. Each
 * MenuPicture copies its row, loads and places its animation and, when the row has stop frames,
 * keeps a HoverStops whose answers to pointer moves inside it, pointer moves over the window and
 * reached frames are turned into play or stop by apply. A click emits activated only for rows that
 * name a command. A ClubButton shows only what compose last set: the window background's matching
 * 48x48 square, its own picture and an optional overlay.
 */
#include "menuscreen.h"

#include "ui/pictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvern {

// Row fields in order: control, resource, left, top, width, height, frames, shownFrame, hoverStop,
// afterStop, command; the Exit row, for instance, has hover stop 3 and after stop 7, and reset
// shows its frame 7.
const QList<MenuPictureDef>& menuPictureDefs() {
    // clang-format off
    static const QList<MenuPictureDef> defs{
        {"RxGIFAnWindow",  "GWindow",  4,   5,   140, 223, 3,  -1, -1, -1, nullptr},
        {"RxGIFAnRose",    "GRose",    125, 260, 91,  170, 21, 0,  10, 0,  "MNet"},
        {"RxGIFAnKamin",   "GKamin",   420, 273, 75,  83,  4,  -1, -1, -1, nullptr},
        {"RxGIFAnExit",    "GExit",    5,   365, 130, 100, 8,  7,  3,  7,  "MExit"},
        {"RxGIFAnOptions", "GOptions", 75,  467, 150, 132, 6,  5,  2,  5,  "MOptions"},
        {"RxGIFAnPopR",    "GPopR",    237, 273, 105, 127, 9,  0,  4,  8,  "MGameNet1"},
        {"RxGIFAnPopB",    "GPopB",    590, 269, 105, 127, 9,  0,  4,  8,  "MGameNetT"},
        {"RxGIFAnPCL",     "GPCL",     355, 368, 70,  63,  12, 5,  11, 5,  "MGamePC1"},
        {"RxGIFAnPCR",     "GPCR",     485, 368, 70,  63,  12, 5,  11, 5,  "MGamePCT"},
        {"RxGIFAnKubok",   "GSafeMSm", 420, 365, 70,  70,  15, 0,  10, 14, "MChamp"},
        {"RxGIFAnLarezR",  "GLarezR",  700, 465, 150, 130, 5,  0,  -1, -1, "MAbout"},
    };
    // clang-format on
    return defs;
}

const QList<ClubButtonDef>& clubButtonDefs() {
    static const QList<ClubButtonDef> defs{
        {"ImWT", 837, 5, "Earth48"},        {"ImChat", 837, 58, "GChat048"},
        {"ImAndroid", 837, 111, "Android"}, {"ImStat", 837, 164, "Stat48"},
        {"ImTour", 837, 217, "Tour48"},     {"ImHelp", 837, 270, "Help48"},
        {"ImAc", 784, 270, "Account48"},    {"ImGP", 731, 270, "GPlay"},
    };
    return defs;
}

MenuPicture::MenuPicture(const MenuPictureDef& def, QWidget* parent)
    : AnimatedPicture(parent), def_(def) {
    setObjectName(QLatin1String(def.control));
    // Rows with hoverStop -1 get no HoverStops; the About row (hoverStop -1, shownFrame 0) instead
    // plays while the pointer moves inside it and stops once the pointer leaves.
    if (def.hoverStop >= 0)
        hover_.emplace(def.hoverStop, def.afterStop);
    setAnimation(loadAnimation(QLatin1String(def.resource), {def.width, def.height}, def.frames));
    setGeometry(def.left, def.top, def.width, def.height);
    if (def.command)
        setCursor(Qt::PointingHandCursor);
    connect(this, &AnimatedPicture::pointerMoved, this, &MenuPicture::onPointerInside);
    connect(this, &AnimatedPicture::frameChanged, this, &MenuPicture::onFrame);
    connect(this, &AnimatedPicture::clicked, this, [this] {
        if (def_.command)
            Q_EMIT activated();
    });
}

std::optional<HoverStops::State> MenuPicture::hoverState() const {
    if (!hover_)
        return std::nullopt;
    return hover_->state();
}

void MenuPicture::reset() {
    stop();
    // Rebuilding the HoverStops returns it to its starting state, so the next hover begins afresh.
    if (hover_)
        hover_.emplace(def_.hoverStop, def_.afterStop);
    if (def_.shownFrame >= 0)
        setFrame(def_.shownFrame);
}

void MenuPicture::onPointerInside(QPoint pos) {
    // pos is in picture coordinates; a point exactly at width() or height() still counts as
    // inside, matching the window-coordinate test in pointerOverWindow.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() > width() || pos.y() > height())
        return;
    if (hover_)
        apply(hover_->pointerInside());
    else if (def_.shownFrame >= 0 && !isPlaying())
        play(); // the About picture plays while the pointer moves inside it
}

void MenuPicture::pointerOverWindow(QPoint pos) {
    const bool outside = pos.x() < def_.left || pos.x() > def_.left + def_.width ||
                         pos.y() < def_.top || pos.y() > def_.top + def_.height;
    // Pictures with shownFrame -1 are never stopped here, so they keep playing wherever the
    // pointer is.
    if (!outside || def_.shownFrame < 0)
        return;
    if (hover_)
        apply(hover_->pointerOutside());
    else
        stop(); // the About picture stops where it is
}

void MenuPicture::onFrame(int frame) {
    if (hover_)
        apply(hover_->frameReached(frame));
}

void MenuPicture::apply(HoverStops::Action action) {
    if (action == HoverStops::Action::Play)
        play();
    else if (action == HoverStops::Action::Stop)
        stop();
}

ClubButton::ClubButton(const ClubButtonDef& def, QWidget* parent) : QLabel(parent), def_(def) {
    setObjectName(QLatin1String(def.control));
    setGeometry(def.left, def.top, 48, 48);
    setCursor(Qt::PointingHandCursor);
    picture_ = loadPicture(QLatin1String(def.picture), {48, 48});
}

void ClubButton::compose(const QImage& background, const QImage& overlay, QPoint overlayAt) {
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // The square cut from background is taken at the button's own position, so background must be
    // in the parent's coordinates for the button to blend in.
    p.drawImage(QPoint(0, 0), background, QRect(def_.left, def_.top, 48, 48));
    p.drawImage(0, 0, picture_);
    if (!overlay.isNull())
        p.drawImage(overlayAt, overlay);
    p.end();
    setPixmap(QPixmap::fromImage(img));
}

void ClubButton::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release still over the button counts, so dragging off before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace talvern
