// The six country lists, the code look-up and the owner-drawn country list
// with its flags, on the offscreen platform.

#include "club/countrycombo.h"
#include "core/countries.h"
#include "records/settings.h"
#include "ui/pictures.h"

#include <QAbstractItemView>
#include <QDir>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;

// Each code reads as continent digit, dash, three-digit index into that continent's list: "6-054"
// is entry 54 of continent 6. Index 0 of a real continent ("4-000") keeps its continent, while a
// malformed or out-of-range code falls back to "Unknown" with continent 0.
TEST(Countries, LookUpByCode) {
    struct Case {
        const char* code;
        const char* name;
        const char* key;
        int continent;
    };
    const Case cases[] = {
        {"6-054", "Zimbabwe", "Zimbabwe", 6},
        {"5-023", "Wallis and Futuna", "Wallis-Futuna", 5},
        {"1-001", "Russia", "Russia", 1},
        {"1-048", "United Kingdom", "United_Kingdom", 1},
        {"3-031", "Saint Vincent and the Grenadines", "S.V._Grenadines", 3},
        {"6-012", "Congo Republic", "Congo_Republic", 6},
        {"4-000", "Unknown", "Unknown", 4},
        // Malformed or out of the lists: the unknown country, never a crash.
        {"1-049", "Unknown", "Unknown", 0},
        {"7-001", "Unknown", "Unknown", 0},
        {"0-001", "Unknown", "Unknown", 0},
        {"", "Unknown", "Unknown", 0},
        {"1-01", "Unknown", "Unknown", 0},
        {"1-0011", "Unknown", "Unknown", 0},
        {"1_001", "Unknown", "Unknown", 0},
        {"x-001", "Unknown", "Unknown", 0},
        {"1-0a1", "Unknown", "Unknown", 0},
        {"1--01", "Unknown", "Unknown", 0},
        {"Russia", "Unknown", "Unknown", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const countries::Country country = countries::fromCode(QLatin1String(c.code));
        EXPECT_EQ(country.name, QLatin1String(c.name));
        EXPECT_EQ(country.keyName, QLatin1String(c.key));
        EXPECT_EQ(country.continent, c.continent);
        // Even the continent-0 fallback must name a flag picture that exists, so no code leaves
        // the list without a flag to draw.
        EXPECT_TRUE(hasPicture(countries::flagName(country)));
    }
}

// Every entry: a key name that travels as one field, a flag in list order,
// a code that reads back to it and that the settings accept.
TEST(Countries, EveryEntryHasAKeyNameAFlagAndACode) {
    // Expected entry counts for continents 1 to 6, each including the "Unknown" entry at index 0.
    const int sizes[] = {49, 52, 36, 15, 24, 55};
    for (int continent = 1; continent <= countries::ContinentCount; ++continent) {
        ASSERT_EQ(countries::entryCount(continent), sizes[continent - 1]);
        EXPECT_EQ(countries::entry(continent, 0).name, "Unknown");
        for (int i = 0; i < countries::entryCount(continent); ++i) {
            const countries::Country c = countries::entry(continent, i);
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_FALSE(c.keyName.isEmpty());
            EXPECT_FALSE(c.keyName.contains(u' '));
            const QString code = countries::code(continent, i);
            // The flag name is "Flag" plus the entry's code, so the flags follow list order.
            EXPECT_EQ(countries::flagName(c), QStringLiteral("Flag") + code);
            EXPECT_TRUE(hasPicture(countries::flagName(c)));
            EXPECT_EQ(countries::fromCode(code).name, c.name);
            EXPECT_TRUE(isValidCountryCode(code));
        }
        // The code one past a continent's last entry (for example "6-055") must be rejected.
        EXPECT_FALSE(isValidCountryCode(countries::code(continent, sizes[continent - 1])));
    }
}

namespace {

// Renders one list item into a 200-pixel-wide strip of the item height, so layout can be checked
// pixel by pixel.
QImage drawnItem(const QString& name, const QImage& flag) {
    QImage img(200, CountryComboBox::ItemHeight, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    CountryComboBox::drawItem(p, img.rect(), name, flag, Qt::white, Qt::black);
    return img;
}

// True only when every pixel of column x has the given colour; the layout test uses it to find the
// first column that holds text ink.
bool columnIs(const QImage& img, int x, QRgb colour) {
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) != colour)
            return false;
    return true;
}

} // namespace

// The flag at (2, 2), the name from 8 pixels past the flag's right edge;
// without a flag the name starts at the left edge.
TEST(CountryList, ItemLayout) {
    // The flag is solid blue, so any blue pixel belongs to the flag and not to the name or
    // background.
    QImage flag(CountryComboBox::FlagSize, QImage::Format_ARGB32);
    flag.fill(QColor(0, 0, 255));
    const QImage withFlag = drawnItem(QStringLiteral("Zimbabwe"), flag);
    EXPECT_EQ(withFlag.pixel(2, 2), qRgb(0, 0, 255));
    // (2, 2) and (15, 13) are opposite corners of the 14-by-12 flag; (1, 1) and (16, 2) lie just
    // outside it.
    EXPECT_EQ(withFlag.pixel(15, 13), qRgb(0, 0, 255));
    EXPECT_EQ(withFlag.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(withFlag.pixel(16, 2), qRgb(255, 255, 255));
    // Flag left edge 2, plus flag width 14, plus an 8-pixel gap gives 24.
    const int nameX = 2 + 14 + 8;
    for (int x = 16; x < nameX; ++x)
        EXPECT_TRUE(columnIs(withFlag, x, qRgb(255, 255, 255))) << x;
    int firstInk = -1;
    for (int x = nameX; x < 200 && firstInk < 0; ++x)
        if (!columnIs(withFlag, x, qRgb(255, 255, 255)))
            firstInk = x;
    EXPECT_GE(firstInk, nameX);
    // The first ink may sit up to 3 pixels right of 24, leaving room for the font's left bearing.
    EXPECT_LE(firstInk, nameX + 3) << "the name begins at once";
    const QImage noFlag = drawnItem(QStringLiteral("Zimbabwe"), {});
    int inkWithout = -1;
    for (int x = 0; x < 200 && inkWithout < 0; ++x)
        if (!columnIs(noFlag, x, qRgb(255, 255, 255)))
            inkWithout = x;
    // Without a flag the name moves left by exactly 24 pixels, so its first ink keeps the same
    // bearing from x 0.
    EXPECT_EQ(inkWithout, firstInk - nameX);
}

TEST(CountryList, FilledPerContinentWithFlagsAndItemHeight18) {
    CountryComboBox box;
    box.resize(220, 24);
    box.fillContinent(6);
    // Continent 6 has 55 entries, so its last item, "Zimbabwe", sits at index 54 and reads back as
    // code "6-054".
    ASSERT_EQ(box.count(), 55);
    EXPECT_EQ(box.itemText(54), "Zimbabwe");
    box.setCurrentIndex(54);
    EXPECT_EQ(box.code(), "6-054");
    box.fillContinent(5);
    EXPECT_EQ(box.count(), 24);
    EXPECT_EQ(box.itemText(23), "Wallis and Futuna");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    const QModelIndex index = box.model()->index(3, 0);
    EXPECT_EQ(box.view()->visualRect(index).height(), CountryComboBox::ItemHeight);
    // The popup draws the entry's own flag at (2, 2) of its row.
    const QImage popup = box.view()->viewport()->grab().toImage();
    const QRect row = box.view()->visualRect(index);
    // The flag is converted to an opaque form so that its pixels compare directly with the grabbed
    // popup.
    const QImage flag = flagPicture(countries::entry(5, 3)).convertToFormat(QImage::Format_RGB32);
    const QPoint at = row.topLeft() + CountryComboBox::FlagOffset;
    int same = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x)
            if (qAlpha(flagPicture(countries::entry(5, 3)).pixel(x, y)) == 255)
                same += popup.pixel(at + QPoint(x, y)) == flag.pixel(x, y) ? 1 : 0;
    // More than 84 of the 168 flag pixels must match, allowing for scaling or blending at the
    // edges.
    EXPECT_GT(same, 14 * 6) << "the Cook Islands' flag in row 3";
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    popup.save(QStringLiteral(TALVERN_SCREENSHOT_DIR "/country-list.png"));
    box.hidePopup();
    // An unknown continent gives one entry "Unknown".
    box.fillContinent(9);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), "Unknown");
}

TEST(CountryList, DrawFlagOfAnyCode) {
    const QImage unknown = flagPicture(countries::entry(1, 0));
    // Codes that do not name an entry draw the unknown flag; "1-001" draws continent 1's entry 1.
    for (const char* code : {"9-999", "", "garbage", "1-001"}) {
        SCOPED_TRACE(code);
        QImage canvas(20, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        drawFlag(QLatin1String(code), p, 3, 4);
        p.end();
        const QImage expected =
            QLatin1String(code) == "1-001" ? flagPicture(countries::entry(1, 1)) : unknown;
        // Only the 14-by-12 region at the drawing point (3, 4) is compared.
        EXPECT_EQ(canvas.copy(3, 4, 14, 12).convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
    }
}
