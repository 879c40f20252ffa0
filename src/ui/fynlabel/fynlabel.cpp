#include "fynlabel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace talvern {

namespace {

QSize textSize(const QFont& font, const QString& text) {
    const QFontMetrics fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

TAngle clampAngle(int value) {
    return static_cast<TAngle>(std::clamp(value, -180, 180));
}

} // namespace

TFynLabel::TFynLabel(QWidget* parent) : QWidget(parent) {
    // No background of its own: the parent's picture shows between the letters.
    setAutoFillBackground(false);
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSize(30);
    setFont(f);
    resize(150, 50);
}

template <typename T> void TFynLabel::store(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    applySizeRules();
    update();
}

void TFynLabel::setAlign(TAlign value) {
    store(FAlign, value);
}
void TFynLabel::setAngle(int value) {
    store(FAngle, clampAngle(value));
}
void TFynLabel::setAngleGrad(int value) {
    store(FAngleGrad, clampAngle(value));
}
void TFynLabel::setColorTo(QRgb value) {
    store(FColorTo, value);
}
void TFynLabel::setDown(bool value) {
    store(FDown, value);
}
void TFynLabel::setGrad(bool value) {
    store(FGrad, value);
}
void TFynLabel::setCaption(const QString& value) {
    store(FCaption, value);
}
void TFynLabel::setAutoSize(bool value) {
    store(autoSize_, value);
}
void TFynLabel::setFontColour(QRgb value) {
    store(fontColour_, value);
}

void TFynLabel::setFontSize(int points) {
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

FynLayout TFynLabel::currentLayout() const {
    return fynLayout(FAngle, FAlign, textSize(font(), FCaption), size(), autoSize_);
}

// The size follows the caption, font and angle; a change here repaints again.
void TFynLabel::applySizeRules() {
    const QSize wanted = currentLayout().size;
    if (wanted != size())
        resize(wanted);
}

void TFynLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        applySizeRules();
    QWidget::changeEvent(event);
}

// The three passes: the two offset ones (light then shade when raised, the
// other way round when sunken), then the font colour at the origin itself.
QList<TFynLabel::Pass> TFynLabel::passes(const QFont& font, QPoint origin) const {
    QPainterPath text;
    text.addText(0, QFontMetrics(font).ascent(), font, FCaption);
    text.setFillRule(Qt::WindingFill);
    auto placed = [&](int dx, int dy) {
        QTransform t;
        t.translate(origin.x() + dx, origin.y() + dy);
        t.rotate(-FAngle); // positive angles turn counter-clockwise on the screen
        return t.map(text);
    };
    const QRgb first = FDown ? shadeColour(fontColour_) : lightColour(fontColour_);
    const QRgb second = FDown ? lightColour(fontColour_) : shadeColour(fontColour_);
    return {{placed(-1, -1), first}, {placed(1, 1), second}, {placed(0, 0), fontColour_}};
}

// Records the outlines of all three passes, clips to their union and draws them.
void TFynLabel::paintPasses(QPainter& painter, const QList<Pass>& list) {
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (const Pass& pass : list)
        outline.addPath(pass.path);
    FKRgn = outline;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline);
    painter.setPen(Qt::NoPen);
    for (const Pass& pass : list)
        painter.fillPath(pass.path, QColor(pass.colour));
}

// The letters go onto a transparent layer of the control's size, are
// recoloured there and then laid over the parent's picture; pixels outside
// the letters stay untouched. The layer's font keeps only the family and size.
void TFynLabel::paintGradient(QPainter& painter, QPoint origin) {
    QFont plain(font().family());
    if (font().pixelSize() > 0)
        plain.setPixelSize(font().pixelSize());
    else
        plain.setPointSizeF(font().pointSizeF());
    QImage layer(size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        paintPasses(lp, passes(plain, origin));
    }
    if (FAngleGrad == 0)
        applyVerticalGradient(layer, fontColour_, FColorTo);
    else
        applyAngledGradient(layer, FAngleGrad, fontColour_, FColorTo);
    painter.drawImage(0, 0, layer);
}

void TFynLabel::paintEvent(QPaintEvent*) {
    FKRgn = QPainterPath();
    applySizeRules();
    const QPoint origin = currentLayout().origin;
    QPainter painter(this);
    if (FGrad)
        paintGradient(painter, origin);
    else
        paintPasses(painter, passes(font(), origin));
}

void TFynLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace talvern
