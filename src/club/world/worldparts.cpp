#include "worldparts.h"

#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvern {

namespace {
constexpr int kTextPixels = 15;
constexpr int kLineHeight = 20;
constexpr int kFarEnough = 1000;
} // namespace

QFont worldTextFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(kTextPixels);
    f.setBold(true);
    return f;
}

void drawTextAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(QRect(x, y, kFarEnough, kLineHeight), Qt::AlignLeft | Qt::AlignTop, text);
}

void drawCentred(QPainter& p, int width, int y, const QString& text) {
    p.drawText(QRect(0, y, width, kLineHeight), Qt::AlignHCenter | Qt::AlignTop, text);
}

void drawEndingAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(QRect(x - kFarEnough, y, kFarEnough, kLineHeight), Qt::AlignRight | Qt::AlignTop,
               text);
}

void drawSexIcon(QPainter& p, int x, int y, const QString& sex) {
    const QString name =
        sex == QLatin1String("W") ? QStringLiteral("SexW16") : QStringLiteral("SexM16");
    p.drawImage(x, y, loadPicture(name, {16, 16}));
}

QRgb pictureBackground(int theme) {
    return themeColours(theme).DialogTopColour;
}

QImage headingStrip(QSize size, int theme, const QString& heading) {
    QImage strip(size, QImage::Format_RGB32);
    strip.fill(pictureBackground(theme));
    QPainter p(&strip);
    const int top = (size.height() - 48) / 2;
    p.drawImage(8, top, loadPicture(QStringLiteral("Earth48"), {48, 48}));
    p.setFont(comicPixels(28, true));
    p.setPen(QColor(themeColours(theme).HeadingColour));
    p.drawText(QRect(64, 0, size.width() - 64, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
               heading);
    return strip;
}

PictureButton::PictureButton(const QString& normal, const QString& hot, QWidget* parent)
    : QLabel(parent), normal_(loadPicture(normal, {32, 32})), hot_(loadPicture(hot, {32, 32})) {
    setFixedSize(normal_.size() + QSize(1, 1));
}

void PictureButton::enterEvent(QEnterEvent*) {
    over_ = true;
    update();
}

void PictureButton::leaveEvent(QEvent*) {
    over_ = false;
    update();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int shift = pressed_ ? 1 : 0;
    p.drawImage(shift, shift, over_ ? hot_ : normal_);
}

} // namespace talvern
