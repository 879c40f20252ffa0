#pragma once
// Pictures by resource name. Still pictures live at :/pictures/<Name>.png (or
// .jpg); an animation is one horizontal strip of equal frames with the PNG
// text keys "Frames" (count) and "Delay" (milliseconds per frame).
// A picture that is not in the resources is drawn as a labelled stand-in of
// the size and frame count the caller expects, so the program always runs.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace talvern {

struct Animation {
    QList<QImage> frames;
    int delayMs = 100;
    bool standIn = false;
};

bool hasPicture(const QString& name);
QImage loadPicture(const QString& name, QSize standInSize);
Animation loadAnimation(const QString& name, QSize frameSize, int frameCount);

// Splits a strip into frames by its "Frames" text key (1 when absent).
Animation splitStrip(const QImage& strip);

} // namespace talvern
