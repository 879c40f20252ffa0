#pragma once
// Shared drawing helpers of the art generator: a small deterministic random
// source, value noise, colour mixing and a few painted shapes that several
// pictures use.

#include "catalog.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>
#include <vector>

namespace artgen {

using talvern::assets::AssetInfo;
using Frames = std::vector<QImage>;
using Renderer = std::function<Frames(const AssetInfo&)>;
using Registry = std::map<QString, Renderer>;

// Deterministic random numbers: the same pictures on every build.
class Rng {
public:
    explicit Rng(quint32 start) : state_(start * 2654435761u + 1013904223u) {}
    quint32 next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return (next() & 0xFFFFFF) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return static_cast<int>(next() % quint32(n)); }

private:
    quint32 state_;
};

// Smooth value noise in [0, 1]; fbm sums octaves.
double noise2(double x, double y, int salt = 0);
double fbm(double x, double y, int octaves, int salt = 0);
// Periodic in x with the given period (for loops and seamless strips).
double fbmPeriodic(double x, double y, int octaves, int period, int salt = 0);

QColor mix(const QColor& a, const QColor& b, double t);
QColor shade(const QColor& c, double factor); // >1 lighter, <1 darker
QImage blank(int w, int h);                   // transparent ARGB32
QImage blank(const AssetInfo& a);

// Frame-by-frame helper: calls draw(painter, frame, t in [0,1)) for each frame.
Frames animate(const AssetInfo& a, const std::function<void(QPainter&, int, double)>& draw);
Frames single(const QImage& img);

void antialias(QPainter& p);
QFont font(const QString& family, double pixelSize, bool bold = false);

// A shiny ball/disc lit from the upper left.
void glossyDisc(QPainter& p, const QRectF& r, const QColor& base);
// A game piece seen from slightly above: a short cylinder with a rim.
void gamePiece(QPainter& p, const QRectF& r, const QColor& base, bool crown = false);
// Text with a dark outline and optional glow.
void outlinedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f,
                  const QColor& fill, const QColor& outline, double width);
// Soft drop shadow ellipse.
void softShadow(QPainter& p, const QRectF& r, int alpha = 90);
// Star polygon.
QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotation = 0);
// A rounded, slightly beveled panel.
void bevelPanel(QPainter& p, const QRectF& r, const QColor& base, double radius);

// Texture images filled per pixel.
QImage marbleTexture(int w, int h, QColor base, QColor vein, int salt, double scale = 1.0);
QImage woodTexture(int w, int h, QColor light, QColor dark, int salt, double rings = 9.0);
QImage brushedMetal(int w, int h, QColor base, int salt);
QImage stoneTexture(int w, int h, QColor base, int salt);

// Shared pictures (drawn in 70 x 70, 130 x 100 and 105 x 127 boxes).
void drawSafe(QPainter& p, double open, int frame, bool withCup);
void exitDoor(QPainter& p, int frame, double t);
void drawGear(QPainter& p, QPointF c, double r, int teeth, double angle, QColor col);
void drawFigure(QPainter& p, QColor c, double jump, double leftArm, double rightArm,
                bool sad = false);

void registerMenu(Registry& r);
void registerBoards(Registry& r);
void registerPieces(Registry& r);
void registerDialogs(Registry& r);
void registerClub(Registry& r);
void registerFlags(Registry& r);

} // namespace artgen
