#include "dialogparts.h"

#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace talvern {

// A font "N pixels high" has a character cell (ascent plus descent) of N
// pixels, so two lines of a 24-pixel font fit in 48 pixels.
QFont comicPixels(int pixels, bool bold) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setBold(bold);
    f.setPixelSize(pixels);
    return fittedToCell(f, pixels);
}

QFont fittedToCell(QFont font, int pixels) {
    const int cell = QFontMetrics(font).height();
    if (cell > pixels)
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(double(pixels) * pixels / cell))));
    return font;
}

QFont comicPoints(int points) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSize(points);
    return f;
}

QPoint centredOn(const QRect& main, QSize own) {
    auto half = [](int v) { return static_cast<int>(std::nearbyint(v / 2.0)); };
    return {main.left() + half(main.width() - own.width()),
            main.top() + half(main.height() - own.height())};
}

// Centred on the nearest window up the parent chain that is on screen (a
// dialog owned by another dialog that is closed goes over the main window).
void centreOnParent(QWidget* dialog) {
    const QWidget* parent = dialog->parentWidget();
    while (parent && !parent->window()->isVisible() && parent->window()->parentWidget())
        parent = parent->window()->parentWidget();
    if (parent)
        dialog->move(centredOn(parent->window()->geometry(), dialog->size()));
}

void paintDialogGradient(QWidget* widget, const TThemeColours& colours) {
    QPainter p(widget);
    FillGradient(colours.DialogTopColour, colours.DialogBottomColour, 0, widget->height(), p,
                 widget->width());
}

void prepareButton(StyledButton* button, const TThemeColours& colours, const QFont& font) {
    button->setColours(colours);
    button->setFont(font);
    // Leaving the button is what disarms it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}

} // namespace talvern

namespace talvern {

namespace {

struct AnimationSize {
    const char* name;
    QSize frame;
    int frames;
};

constexpr AnimationSize kAnimations[] = {
    {"GWin", {100, 90}, 16},      {"GWon", {100, 90}, 16},   {"GSafeMBg", {130, 130}, 12},
    {"GSafeEBg", {130, 130}, 12}, {"GExit2", {90, 80}, 8},   {"GBack", {90, 80}, 8},
    {"GZnak1", {48, 48}, 6},      {"GZnak2", {64, 64}, 8},   {"GInfo", {110, 70}, 8},
    {"GRose", {91, 170}, 22},     {"GBanner", {240, 56}, 8},
};

} // namespace

Animation dialogAnimation(const QString& name) {
    for (const AnimationSize& a : kAnimations)
        if (name == QLatin1String(a.name))
            return loadAnimation(name, a.frame, a.frames);
    return loadAnimation(name, {64, 64}, 4);
}

} // namespace talvern
