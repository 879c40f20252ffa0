#pragma once
// TFynLabel: the program's styled label for headings and large texts. It has
// no background of its own and paints over whatever its parent shows. The
// caption is drawn three times with one-pixel offsets (raised letters, or
// sunken ones with Down), clipped to the outline of the letters; it can be
// turned by whole degrees and its letters filled with a two-colour gradient.

#include "fynlabelmath.h"

#include <QPainterPath>
#include <QWidget>

namespace talvern {

// A whole number of degrees from -180 to 180; positive turns counter-clockwise.
using TAngle = qint16;

class TFynLabel : public QWidget {
    Q_OBJECT
public:
    explicit TFynLabel(QWidget* parent = nullptr);

    TAlign align() const { return FAlign; }
    void setAlign(TAlign value);
    int angle() const { return FAngle; }
    void setAngle(int value); // clamped to -180 .. 180
    int angleGrad() const { return FAngleGrad; }
    void setAngleGrad(int value); // clamped to -180 .. 180
    QRgb colorTo() const { return FColorTo; }
    void setColorTo(QRgb value);
    bool down() const { return FDown; }
    void setDown(bool value);
    bool grad() const { return FGrad; }
    void setGrad(bool value);
    QString caption() const { return FCaption; }
    void setCaption(const QString& value);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    // The font colour; the font itself is the widget's font().
    QRgb fontColour() const { return fontColour_; }
    void setFontColour(QRgb value);
    // Sets the font's size in points, keeping its family and style.
    void setFontSize(int points);

    // The size and text origin the size rules give for the current caption,
    // font, angle and alignment.
    FynLayout currentLayout() const;
    // The outline of the letters made by the last paint (empty before it).
    QPainterPath outline() const { return FKRgn; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Pass {
        QPainterPath path;
        QRgb colour;
    };
    void applySizeRules();
    QList<Pass> passes(const QFont& font, QPoint origin) const;
    void paintPasses(QPainter& painter, const QList<Pass>& passes);
    void paintGradient(QPainter& painter, QPoint origin);
    template <typename T> void store(T& field, const T& value);

    TAngle FAngle = 0;
    TAngle FAngleGrad = 0;
    QString FCaption = QStringLiteral("Fyn Label");
    QPainterPath FKRgn;
    TAlign FAlign = TAlign::DLeft;
    bool FDown = false;
    bool FGrad = false;
    QRgb FColorTo = qRgb(255, 255, 255);
    bool autoSize_ = false;
    QRgb fontColour_ = qRgb(128, 128, 128);
};

} // namespace talvern
