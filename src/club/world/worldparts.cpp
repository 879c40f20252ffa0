/*
 * Provides the drawing helpers shared by the World Top Ten windows. DrawnPicture paints texts, sex
 * icons and flags onto an image over a background picture. It records each one, with its position
 * and colour, in items_ so what was drawn can be read back. reset must come first for each
 * picture, because it makes the image and clears the list. headingStrip builds the heading strip
 * with the Earth picture and a title.
 */
#include "worldparts.h"

#include "club/countrycombo.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/theme.h"

#include <QPainter>

namespace talvern {

namespace {
constexpr int kTextPixels = 15;
constexpr int kLineHeight = 20;
// The width of the text box for left- and right-aligned texts, wide enough that they are not cut
// on that side.
constexpr int kFarEnough = 1000;
} // namespace

QFont worldTextFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(kTextPixels);
    f.setBold(true);
    return f;
}

// Clears the recorded items, fills the background colour, then paints the named picture at the
// given size over it.
void DrawnPicture::reset(QSize size, QRgb background, const QString& backPicture) {
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(background);
    items_.clear();
    QPainter p(&image_);
    p.drawImage(0, 0, loadPicture(backPicture, size));
}

void DrawnPicture::draw(const QRect& box, int flags, QRgb colour, const QString& text) {
    QPainter p(&image_);
    p.setFont(worldTextFont());
    p.setPen(QColor(colour));
    p.drawText(box, flags, text);
}

void DrawnPicture::text(int x, int y, QRgb colour, const QString& text) {
    draw(QRect(x, y, kFarEnough, kLineHeight), Qt::AlignLeft | Qt::AlignTop, colour, text);
    items_.append({QPoint(x, y), text, colour});
}

void DrawnPicture::centred(int y, QRgb colour, const QString& text) {
    draw(QRect(0, y, image_.width(), kLineHeight), Qt::AlignHCenter | Qt::AlignTop, colour, text);
    items_.append({QPoint(image_.width() / 2, y), text, colour});
}

// The box ends at x, so right alignment makes the text end there. Example: a score at x 520 is
// drawn in the box from -480 to 520.
void DrawnPicture::endingAt(int x, int y, QRgb colour, const QString& text) {
    draw(QRect(x - kFarEnough, y, kFarEnough, kLineHeight), Qt::AlignRight | Qt::AlignTop, colour,
         text);
    items_.append({QPoint(x, y), text, colour});
}

// Any value other than "W", including an empty one, gives the "SexM16" icon. Pictures are recorded
// with colour 0 and their picture name as the text.
void DrawnPicture::sexIcon(int x, int y, const QString& sex) {
    const QString name =
        sex == QLatin1String("W") ? QStringLiteral("SexW16") : QStringLiteral("SexM16");
    QPainter p(&image_);
    p.drawImage(x, y, loadPicture(name, {16, 16}));
    items_.append({QPoint(x, y), name, 0});
}

void DrawnPicture::flag(int x, int y, const QString& code) {
    QPainter p(&image_);
    drawFlag(code, p, x, y);
    items_.append({QPoint(x, y), QStringLiteral("Flag:") + code, 0});
}

// Returns, in drawing order, the texts of every item drawn in one colour.
QStringList DrawnPicture::texts(QRgb colour) const {
    QStringList out;
    for (const DrawnItem& item : items_)
        if (item.colour == colour)
            out << item.text;
    return out;
}

QRgb pictureBackground(int theme) {
    return themeColours(theme).DialogTopColour;
}

QImage headingStrip(QSize size, int theme, const QString& heading) {
    QImage strip(size, QImage::Format_RGB32);
    strip.fill(pictureBackground(theme));
    QPainter p(&strip);
    // Centres the 48-pixel picture vertically: in a 60-pixel strip, top is 6. The title starts at
    // x 64, past the picture, which spans 8 to 56.
    const int top = (size.height() - 48) / 2;
    p.drawImage(8, top, loadPicture(QStringLiteral("Earth48"), {48, 48}));
    p.setFont(comicPixels(28, true));
    p.setPen(QColor(themeColours(theme).HeadingColour));
    p.drawText(QRect(64, 0, size.width() - 64, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
               heading);
    return strip;
}

} // namespace talvern
