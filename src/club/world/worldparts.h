#pragma once
// Pieces the World Top Ten windows share: the heading strip with the earth,
// the text drawing of their pictures and the small picture button.

#include <QImage>
#include <QLabel>
#include <QRgb>
#include <QString>

class QPainter;

namespace talvern {

constexpr QRgb kAqua = qRgb(0, 255, 255);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kNavy = qRgb(0, 0, 128);
constexpr QRgb kRed = qRgb(255, 0, 0);

// The picture's text font: bold.
QFont worldTextFont();

// Text with its top at y: from x on, centred across width, or ending at x.
void drawTextAt(QPainter& p, int x, int y, const QString& text);
void drawCentred(QPainter& p, int width, int y, const QString& text);
void drawEndingAt(QPainter& p, int x, int y, const QString& text);

// "SexW16" for "W", else "SexM16", drawn with its corner at (x, y).
void drawSexIcon(QPainter& p, int x, int y, const QString& sex);

// The theme's background under a picture: the dialog gradient's top colour.
QRgb pictureBackground(int theme);

// The heading strip (Image1): the theme's background, "Earth48" and the
// heading text.
QImage headingStrip(QSize size, int theme, const QString& heading);

// A picture that acts as a button: one picture, another under the pointer,
// drawn one pixel lower and to the right while pressed.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& normal, const QString& hot, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage normal_, hot_;
    bool over_ = false;
    bool pressed_ = false;
};

} // namespace talvern
