/*
 * Turns resource names into images and frame lists. It looks each name up under :/pictures/ as
 * PNG, then as JPG. Loaded images are converted to premultiplied ARGB32. If a name has no readable
 * resource, drawStandIn paints labelled gradient tiles of the size and frame count the caller asks
 * for. splitStrip cuts a horizontal strip into frames using its text keys.
 */
#include "pictures.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace talvern {

namespace {

QString resourcePath(const QString& name) {
    // PNG is tried before JPG; an empty path means neither exists.
    for (const char* ext : {".png", ".jpg"}) {
        const QString path = QStringLiteral(":/pictures/") + name + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// A plain, clearly marked placeholder: a soft tile with the resource name.
QImage drawStandIn(const QString& name, QSize size, int frame, int frames) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from a hash of the name, so tiles of the same name share a colour.
    const int hue = static_cast<int>(qHash(name) % 360);
    const double phase = frames > 1 ? static_cast<double>(frame) / frames : 0.0;
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor::fromHsv(hue, 90, 250, 220));
    // The bottom colour turns up to 120 degrees further across the frames; frame 2 of 4 has phase
    // 0.5 and is shifted 60 degrees.
    g.setColorAt(1, QColor::fromHsv((hue + static_cast<int>(phase * 120)) % 360, 160, 170, 220));
    p.setBrush(g);
    p.setPen(QPen(QColor::fromHsv(hue, 200, 90), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.setPen(Qt::black);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A 32-pixel tile gives 5, which is raised to 7; a 120-pixel tile gives 20, which is capped at
    // 14.
    f.setPixelSize(std::clamp(size.height() / 6, 7, 14));
    p.setFont(f);
    QString label = name;
    if (frames > 1)
        label += QStringLiteral("\n%1/%2").arg(frame).arg(frames);
    p.drawText(img.rect(), Qt::AlignCenter | Qt::TextWordWrap, label);
    return img;
}

} // namespace

bool hasPicture(const QString& name) {
    return !resourcePath(name).isEmpty();
}

QImage loadPicture(const QString& name, QSize standInSize) {
    const QString path = resourcePath(name);
    QImage img;
    if (!path.isEmpty() && img.load(path))
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return drawStandIn(name, standInSize, 0, 1);
}

Animation splitStrip(const QImage& strip) {
    Animation a;
    // A missing or unreadable "Frames" key reads as 0, which is raised to 1.
    const int frames = std::max(1, strip.text(QStringLiteral("Frames")).toInt());
    const int delay = strip.text(QStringLiteral("Delay")).toInt();
    // Without a positive "Delay" the default of 100 ms per frame stays.
    if (delay > 0)
        a.delayMs = delay;
    // Integer width: a 100-pixel strip of 3 frames gives 33-pixel frames, and the last pixel
    // column is dropped.
    const int w = strip.width() / frames;
    for (int i = 0; i < frames; ++i)
        a.frames.append(strip.copy(i * w, 0, w, strip.height())
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return a;
}

Animation loadAnimation(const QString& name, QSize frameSize, int frameCount) {
    const QString path = resourcePath(name);
    QImage strip;
    if (!path.isEmpty() && strip.load(path)) {
        Animation a = splitStrip(strip);
        if (!a.frames.isEmpty())
            return a;
    }
    Animation a;
    a.standIn = true;
    // The frames are labelled tiles numbered 0 to frameCount - 1, and standIn marks the result.
    for (int i = 0; i < frameCount; ++i)
        a.frames.append(drawStandIn(name, frameSize, i, frameCount));
    return a;
}

} // namespace talvern
