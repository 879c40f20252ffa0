// The styled label: size and origin rules, pass colours, repaint on change
// only, raised and sunken passes, the outline and both gradients.

#include "ui/fynlabel/fynlabel.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// Inputs to fynLayout (angle, alignment, text size, current widget size, AutoSize) and the widget
// size and drawing origin it must return.
struct LayoutCase {
    int angle;
    TAlign align;
    QSize text;
    QSize current;
    bool autoSize;
    QSize size;
    QPoint origin;
};

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the label.
        return false;
    }
};

// A parent in one flat colour with a label on it, shown and painted.
struct Stage {
    // parent is declared before label, so it already exists when label's initializer runs; the
    // label is owned by parent and deleted with it. A 40-pixel bold font gives thick letters to
    // sample.
    QWidget parent;
    TFynLabel* label = new TFynLabel(&parent);
    explicit Stage(QRgb background) {
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(background));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        parent.resize(400, 200);
        label->move(10, 10);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(40);
        f.setBold(true);
        label->setFont(f);
        label->setAutoSize(true);
    }
    // Converting to RGB32 makes every pixel opaque, so qRgb values compare directly.
    QImage picture() {
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
        return label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Only a green channel above 20 counts, so tiny traces of green are ignored.
bool hasGreen(QRgb p) {
    return qGreen(p) > 20;
}

} // namespace

// Worked numbers: DCenter with width 41 gives tw 45 and (150 - 45) / 2 = 52.5, rounded to even 52;
// width 43 gives 51.5, also 52. DRight gives 150 - 45 = 105. At 30 degrees the width is 104 cos 30
// + 34 sin 30 = 107.07, the height is 104 sin 30 + 34 cos 30 = 81.4, and the origin y is 104 sin
// 30 = 52. Turned cases ignore the current size, as the 10 by 10 rows show.
TEST(FynLabelRules, SizeAndOrigin) {
    const QSize t(100, 30); // tw = 104, th = 34
    const LayoutCase cases[] = {
        {0, TAlign::DLeft, t, {150, 50}, false, {150, 50}, {0, 0}},
        {0, TAlign::DCenter, {41, 30}, {150, 50}, false, {150, 50}, {52, 0}},
        {0, TAlign::DCenter, {43, 30}, {150, 50}, false, {150, 50}, {52, 0}},
        {0, TAlign::DRight, {41, 30}, {150, 50}, false, {150, 50}, {105, 0}},
        {0, TAlign::DLeft, t, {150, 50}, true, {104, 34}, {0, 0}},
        {90, TAlign::DLeft, t, {150, 50}, false, {34, 104}, {0, 104}},
        {-90, TAlign::DLeft, t, {150, 50}, false, {34, 104}, {34, 0}},
        {180, TAlign::DLeft, t, {150, 50}, false, {104, 34}, {104, 34}},
        {-180, TAlign::DRight, t, {150, 50}, true, {104, 34}, {104, 34}},
        {30, TAlign::DLeft, t, {150, 50}, false, {107, 81}, {0, 52}},
        {150, TAlign::DLeft, t, {10, 10}, false, {107, 81}, {90, 81}},
        {-30, TAlign::DLeft, t, {10, 10}, false, {107, 81}, {17, 0}},
        {-150, TAlign::DLeft, t, {10, 10}, false, {107, 81}, {107, 29}},
    };
    for (const LayoutCase& c : cases) {
        const FynLayout l = fynLayout(c.angle, c.align, c.text, c.current, c.autoSize);
        EXPECT_EQ(l.size, c.size) << "angle " << c.angle;
        EXPECT_EQ(l.origin, c.origin) << "angle " << c.angle;
    }
}

TEST(FynLabelRules, Rounding) {
    EXPECT_EQ(nearestEven(52.5), 52);
    EXPECT_EQ(nearestEven(51.5), 52);
    EXPECT_EQ(nearestEven(-0.5), 0);
    EXPECT_EQ(mulDiv(1, 1, 2), 1);
    EXPECT_EQ(mulDiv(-1, 1, 2), -1);
    EXPECT_EQ(mulDiv(3, 5, 2), 8);
    EXPECT_EQ(mulDiv(3, -5, 2), -8);
    EXPECT_EQ(mulDiv(211, -255, 211), -255);
    EXPECT_EQ(mulDiv(5, 7, 0), 0);
}

// shadeColour halves each channel, rounding to even. The lightColour cases fit 204 plus a fifth of
// the channel, rounded: 128 gives 229.6, so 230, and 3 gives 204.6, so 205.
TEST(FynLabelRules, PassColours) {
    EXPECT_EQ(shadeColour(qRgb(128, 128, 128)), qRgb(64, 64, 64));
    EXPECT_EQ(lightColour(qRgb(128, 128, 128)), qRgb(230, 230, 230));
    EXPECT_EQ(shadeColour(qRgb(0, 0, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(lightColour(qRgb(0, 0, 0)), qRgb(204, 204, 204));
    // 2 * 255 / 4 = 127.5 rounds to even 128; 1 * 2 / 4 = 0.5 to 0.
    EXPECT_EQ(shadeColour(qRgb(255, 1, 3)), qRgb(128, 0, 2));
    EXPECT_EQ(lightColour(qRgb(255, 1, 3)), qRgb(255, 204, 205));
}

// Row 0 keeps the font colour and fully transparent pixels are left alone. Every other pixel, even
// one of a different colour, moves toward the target by its row's share of the height.
TEST(FynLabelRules, VerticalGradient) {
    const QRgb font = qRgb(200, 0, 0), to = qRgb(0, 0, 255);
    QImage layer(10, 50, QImage::Format_ARGB32);
    layer.fill(font);
    layer.setPixel(3, 20, qRgba(0, 0, 0, 0)); // outside the letters
    layer.setPixel(4, 10, qRgb(100, 50, 0));  // an edge pixel of another colour
    applyVerticalGradient(layer, font, to);
    EXPECT_EQ(layer.pixel(5, 0), font);
    // Row 49 lies 49/50 of the way: 200 - 200/50*49 = 4, 0 + 255/50*49 = 249.9.
    EXPECT_EQ(layer.pixel(5, 49), qRgb(4, 0, 250));
    EXPECT_EQ(layer.pixel(3, 20), qRgba(0, 0, 0, 0));
    // p - (p - T) / 50 * 10: 100 - 20 = 80, 50 - 10 = 40, 0 + 51 = 51.
    EXPECT_EQ(layer.pixel(4, 10), qRgb(80, 40, 51));
}

// Worked example: the length is (100 + 50 / tan 45) / cos 45 = 150 / 0.7071 = 212.13, so the floor
// gives 212 bands. Each band ends on a line x + y = along, the last one passing through the far
// corner.
TEST(FynLabelRules, AngledBandsAt45) {
    const GradientBands b = gradientBands(45, 100, 50);
    EXPECT_EQ(b.corner, GradientBands::TopLeft);
    EXPECT_NEAR(b.length, 212.13, 0.01);
    ASSERT_EQ(b.count, 212);
    EXPECT_EQ(b.along.front(), 1);
    EXPECT_EQ(b.down.front(), 1);
    EXPECT_EQ(b.along.back(), 150); // the line x + y = 150 through the far corner
    EXPECT_EQ(b.down.back(), 150);
    EXPECT_EQ(bandOfPixel(b, 0, 0, 100, 50), 0);
    // Bands 209 and 210 end at x + y = 148 and 149; (99, 49) lies on the first
    // line, so it belongs to the lower side: band 210.
    EXPECT_EQ(b.along[209], 148);
    EXPECT_EQ(bandOfPixel(b, 99, 49, 100, 50), 210);
    // Bands 0 and 1 both end at x + y = 1 (band 1 holds nothing); (1, 0) lies on
    // that line and goes to the lower side: band 2, which ends at x + y = 2.
    EXPECT_EQ(b.along[1], 1);
    EXPECT_EQ(bandOfPixel(b, 1, 0, 100, 50), 2);
    EXPECT_EQ(bandOfPixel(b, 0, 1, 100, 50), 2);
}

// The angle's quadrant picks the starting corner, and the pixel at that corner falls into one of
// the first bands. Angles on an axis give no corner.
TEST(FynLabelRules, AngledCornersAndLongLengths) {
    struct Case {
        int angleGrad;
        GradientBands::Corner corner;
        QPoint nearPixel;
    };
    const Case cases[] = {{30, GradientBands::TopLeft, {0, 0}},
                          {120, GradientBands::TopRight, {99, 0}},
                          {-120, GradientBands::BottomRight, {99, 49}},
                          {-30, GradientBands::BottomLeft, {0, 49}}};
    for (const Case& c : cases) {
        const GradientBands b = gradientBands(c.angleGrad, 100, 50);
        EXPECT_EQ(b.corner, c.corner) << c.angleGrad;
        EXPECT_LE(bandOfPixel(b, c.nearPixel.x(), c.nearPixel.y(), 100, 50), 2) << c.angleGrad;
    }
    // 10 degrees: (100 + 50 / tan 10) / cos 10 = 389.6 >= 256, so 256 bands.
    const GradientBands b = gradientBands(10, 100, 50);
    EXPECT_EQ(b.count, 256);
    for (int g : {0, 90, -90, 180, -180})
        EXPECT_EQ(gradientBands(g, 100, 50).corner, GradientBands::None) << g;
}

TEST(FynLabelRules, AngledGradientRecolours) {
    const QRgb font = qRgb(255, 0, 0), to = qRgb(0, 0, 255);
    QImage layer(100, 50, QImage::Format_ARGB32);
    layer.fill(font);
    // QImage is implicitly shared, so recolouring `layer` detaches it and `same` keeps the plain
    // fill.
    QImage same = layer;
    applyAngledGradient(layer, 45, font, to);
    EXPECT_EQ(layer.pixel(0, 0), font);
    // Band 210 of 212: 255 + MulDiv(210, -255, 211) = 1, MulDiv(210, 255, 211) = 254.
    EXPECT_EQ(layer.pixel(99, 49), qRgb(1, 0, 254));
    // Band 149: 255 + MulDiv(149, -255, 211) = 255 - 180 = 75.
    EXPECT_EQ(bandOfPixel(gradientBands(45, 100, 50), 60, 45, 100, 50), 149);
    EXPECT_EQ(layer.pixel(60, 45), qRgb(75, 0, 180));
    // At 90 degrees there are no angled bands, so the far corner keeps the font colour.
    applyAngledGradient(same, 90, font, to);
    EXPECT_EQ(same.pixel(99, 49), font);
}

TEST(FynLabel, Defaults) {
    TFynLabel label;
    EXPECT_EQ(label.size(), QSize(150, 50));
    EXPECT_EQ(label.caption(), QStringLiteral("Fyn Label"));
    EXPECT_EQ(label.font().pointSize(), 30);
    EXPECT_EQ(label.fontColour(), qRgb(128, 128, 128));
    EXPECT_EQ(label.colorTo(), qRgb(255, 255, 255));
    EXPECT_FALSE(label.autoSize());
    EXPECT_FALSE(label.autoFillBackground());
}

// Pending paints from showing are flushed before the count is zeroed. Setting the values a label
// already has schedules no paint; a new caption schedules at least one.
TEST(FynLabel, RepaintsOnlyOnChange) {
    QWidget parent;
    auto* label = new TFynLabel(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    PaintCounter counter;
    label->installEventFilter(&counter);
    QApplication::processEvents();
    counter.paints = 0;
    label->setCaption(QStringLiteral("Fyn Label"));
    label->setDown(false);
    label->setAngle(0);
    label->setGrad(false);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    label->setCaption(QStringLiteral("Other"));
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
}

// Without AutoSize, turning to 90 degrees still resizes the widget to text height + 4 by advance +
// 4. Going back to 0 keeps that size, and 400 is stored as 180.
TEST(FynLabel, TurnedResizesWithoutAutoSize) {
    TFynLabel label;
    label.setAngle(90);
    const QFontMetrics fm(label.font());
    const QSize expected(fm.height() + 4, fm.horizontalAdvance(label.caption()) + 4);
    EXPECT_EQ(label.size(), expected);
    label.setAngle(0);
    EXPECT_EQ(label.size(), expected); // unturned without AutoSize keeps its size
    label.setAngle(400);
    EXPECT_EQ(label.angle(), 180);
}

// Along the middle row, the leftmost and rightmost clearly red pixels are compared: raised letters
// have green on the left edge and none on the right, and sunken letters the reverse.
TEST(FynLabel, RaisedAndSunkenEdges) {
    // Red letters: the light pass has green in it, the shade pass none.
    for (bool down : {false, true}) {
        Stage stage(qRgb(0, 0, 255));
        stage.label->setCaption(QStringLiteral("I"));
        stage.label->setFontColour(qRgb(255, 0, 0));
        stage.label->setDown(down);
        const QImage img = stage.picture();
        const int y = img.height() / 2;
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(img.pixel(x, y)) >= 100) { // clearly painted, not a faint edge
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(hasGreen(img.pixel(first, y)), !down) << "down " << down;
        EXPECT_EQ(hasGreen(img.pixel(last, y)), down) << "down " << down;
        // The main pass in the font colour lies between them.
        bool sawFont = false;
        for (int x = first; x <= last; ++x)
            sawFont = sawFont || img.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_TRUE(sawFont);
    }
}

// Every clearly painted pixel must lie in the outline's box widened by one pixel. More than 50
// must be painted, and the bottom-right corner must show the parent's blue.
TEST(FynLabel, PaintsOnlyInsideTheOutline) {
    Stage stage(qRgb(0, 0, 255));
    stage.label->setCaption(QStringLiteral("Ab"));
    const QImage img = stage.picture();
    const QRect box = stage.label->outline().boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    ASSERT_FALSE(stage.label->outline().isEmpty());
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) >= 100) { // clearly painted, not a faint edge
                ++painted;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(painted, 50);
    // Between the letters the parent shows through.
    EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), qRgb(0, 0, 255));
}

// Only non-black pixels count toward the means. From the upper to the lower third, red must fall
// by more than 40 and green must rise by more than 40, while the top-right corner stays black.
TEST(FynLabel, GradientLettersOverTheParent) {
    Stage stage(qRgb(0, 0, 0));
    stage.label->setCaption(QStringLiteral("HH"));
    stage.label->setFontColour(qRgb(255, 0, 0));
    stage.label->setColorTo(qRgb(0, 255, 0));
    stage.label->setGrad(true);
    const QImage img = stage.picture();
    // The letters turn from red at the top toward green at the bottom: compare
    // the mean colour of the painted pixels in the upper and the lower third.
    auto mean = [&](int from, int to) {
        double red = 0, green = 0;
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const QRgb p = img.pixel(x, y); p != qRgb(0, 0, 0)) {
                    red += qRed(p);
                    green += qGreen(p);
                    ++count;
                }
        EXPECT_GT(count, 0);
        return std::pair{red / std::max(count, 1), green / std::max(count, 1)};
    };
    const QRectF box = stage.label->outline().boundingRect();
    const int third = static_cast<int>(box.height() / 3);
    const auto [topRed, topGreen] =
        mean(static_cast<int>(box.top()), static_cast<int>(box.top()) + third);
    const auto [lowRed, lowGreen] =
        mean(static_cast<int>(box.bottom()) - third, static_cast<int>(box.bottom()));
    EXPECT_GT(topRed, lowRed + 40);
    EXPECT_LT(topGreen + 40, lowGreen);
    EXPECT_EQ(img.pixel(img.width() - 1, 0), qRgb(0, 0, 0));
}

// Only the left button emits clicked: one left and one right click give a single count.
TEST(FynLabel, ClickReachesItsHandler) {
    TFynLabel label;
    int clicks = 0;
    QObject::connect(&label, &TFynLabel::clicked, [&] { ++clicks; });
    QTest::mouseClick(&label, Qt::LeftButton, {}, {10, 10});
    QTest::mouseClick(&label, Qt::RightButton, {}, {10, 10});
    EXPECT_EQ(clicks, 1);
}
