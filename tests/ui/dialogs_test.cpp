// The message, information and About windows on the offscreen platform.

#include "ui/animatedpicture.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/dialogs/fadingtext.h"
#include "ui/dialogs/infowindow.h"
#include "ui/dialogs/messagewindow.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/widgets.h"

using namespace talvern;
using testsupport::armAndClick;
using testsupport::child;

namespace {

// Scans every pixel of the area, right and bottom edges included because QRect::right() is left +
// width - 1, and returns at the first exact match. Alpha counts in the comparison.
bool imageHas(const QImage& img, QRect area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}

// Expected layout of one message kind. A default QRect has zero width and so is empty; an empty
// `second` therefore means the second button must be hidden.
struct QuestCase {
    int kind;
    QSize size;
    QString text; // the headline, or Label1's text
    QRect first;
    QString firstText;
    QRect second; // empty when hidden
    QString secondText;
    QString picture;
    QPoint picturePos;
};

} // namespace

// Each kind gets a fresh form. setTop10 is called for every kind so that kind 3 has data to show.
// Either the headline or Label1 holds the text, and the loop compares whichever one is visible.
TEST(MessageWindow, LayoutOfEveryGroup) {
    const QuestCase cases[] = {
        {1,
         {470, 130},
         "You have won!",
         {120, 80, 160, 35},
         "Ok",
         {290, 80, 160, 35},
         "To menu",
         "GWin",
         {5, 35}},
        {2,
         {470, 130},
         "You have lost!",
         {120, 80, 160, 35},
         "Ok",
         {290, 80, 160, 35},
         "To menu",
         "GWon",
         {5, 35}},
        {18,
         {470, 130},
         "Drawn game!",
         {120, 80, 160, 35},
         "Ok",
         {290, 80, 160, 35},
         "To menu",
         "GWin",
         {5, 35}},
        {3,
         {560, 150},
         "You have got in Top10!",
         {200, 100, 310, 35},
         "Ok",
         {},
         {},
         "GSafeMBg",
         {10, 10}},
        {6,
         {500, 110},
         "To leave game?\nThe party will be considered lost!",
         {120, 60, 175, 35},
         "Yes",
         {305, 60, 175, 35},
         "No",
         "GExit2",
         {10, 25}},
        {10,
         {500, 110},
         "To leave in the menu?\nThe score will be lost!",
         {120, 60, 175, 35},
         "Yes",
         {305, 60, 175, 35},
         "No",
         "GBack",
         {10, 25}},
        // (500 - 95 - 10) / 2 = 197.5 rounds to even 198, less 10.
        {12,
         {500, 110},
         "You wish to surrender?",
         {95, 60, 188, 35},
         "Yes",
         {293, 60, 188, 35},
         "No",
         "GZnak2",
         {20, 5}},
        {11,
         {500, 110},
         "Three identical courses!",
         {100, 60, 360, 35},
         "Ok",
         {},
         {},
         "GZnak1",
         {20, 5}},
        {20,
         {500, 110},
         "Your opponentёs time has expired!",
         {100, 60, 360, 35},
         "Ok",
         {},
         {},
         "GZnak1",
         {20, 5}},
    };
    for (const QuestCase& c : cases) {
        TFormQuest form;
        form.setKind(c.kind);
        form.setTop10(QStringLiteral("120"), 3);
        form.show();
        const QString kind = QString::number(c.kind);
        EXPECT_EQ(form.size(), c.size) << kind.toStdString();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("The message"));
        auto* headline = child<TFynLabel>(form, "FynLabel1");
        auto* label = child<QLabel>(form, "Label1");
        const QString shown = headline->isVisible() ? headline->caption() : label->text();
        EXPECT_EQ(shown, c.text) << kind.toStdString();
        // Exactly one of the two text holders may be visible at a time.
        EXPECT_NE(headline->isVisible(), label->isVisible());
        auto* first = child<StyledButton>(form, "CButton1");
        auto* second = child<StyledButton>(form, "CButton2");
        EXPECT_EQ(first->geometry(), c.first) << kind.toStdString();
        EXPECT_EQ(first->text(), c.firstText);
        // The second button must be visible exactly when the case gives it a non-empty rectangle.
        EXPECT_EQ(second->isVisible(), !c.second.isEmpty()) << kind.toStdString();
        if (!c.second.isEmpty()) {
            EXPECT_EQ(second->geometry(), c.second) << kind.toStdString();
            EXPECT_EQ(second->text(), c.secondText);
        }
        EXPECT_EQ(form.pictureName(), c.picture);
        EXPECT_EQ(child<AnimatedPicture>(form, "RxGIFAn1")->pos(), c.picturePos);
        form.setKind(0);
    }
}

// prepare rebuilds the texts from the current kind, Top10 data and language. Place 0 gives the
// regrets line and place 3 gives the place line. Language 1 changes the label, the buttons and the
// title; language 2 changes the second button's caption of kind 1.
TEST(MessageWindow, Top10LinesAndLanguages) {
    TFormQuest form;
    form.setKind(4);
    form.setTop10(QStringLiteral("85"), 0);
    form.prepare();
    EXPECT_EQ(child<TFynLabel>(form, "FynLabel2")->caption(),
              QStringLiteral("Score: 85; Our regrets..."));
    form.setKind(3);
    form.setTop10(QStringLiteral("120"), 3);
    form.prepare();
    EXPECT_EQ(child<TFynLabel>(form, "FynLabel2")->caption(),
              QStringLiteral("Score: 120; Place: 3"));
    form.setKind(5);
    form.setLanguage(1);
    form.prepare();
    EXPECT_EQ(child<QLabel>(form, "Label1")->text(), QStringLiteral("Покинуть игру?"));
    EXPECT_EQ(child<StyledButton>(form, "CButton1")->text(), QStringLiteral("Да"));
    EXPECT_EQ(child<StyledButton>(form, "CButton2")->text(), QStringLiteral("Нет"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Сообщение"));
    form.setKind(1);
    form.setLanguage(2);
    form.prepare();
    EXPECT_EQ(child<StyledButton>(form, "CButton2")->text(), QStringLiteral("Ins Menü"));
}

// The form is given a parent window with a known geometry. Neither Escape nor close() hides it:
// only an answer does.
TEST(MessageWindow, RefusesToCloseWithoutAnAnswer) {
    QWidget main;
    main.setGeometry(100, 50, 900, 600);
    TFormQuest form(&main);
    form.setKind(12);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_TRUE(form.isVisible());
    // A click without the pointer having moved inside the button does nothing.
    auto* yes = child<StyledButton>(form, "CButton1");
    // A plain click without a preceding move leaves the answer at 0 and the form shown.
    QTest::mouseClick(yes, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.answer(), 0);
    // armAndClick moves the pointer in first, so the click counts: the first button answers 1 and
    // the form hides.
    armAndClick(yes);
    EXPECT_EQ(form.answer(), 1);
    EXPECT_FALSE(form.isVisible());
    // Closing stopped and cleared the picture.
    EXPECT_EQ(child<AnimatedPicture>(form, "RxGIFAn1")->frameCount(), 0);
}

// ask blocks in its own event loop. The zero-delay timer therefore fires inside that loop after
// the form is shown, clicks the second button and makes ask return 2. The timer is tied to `form`,
// so it dies with it.
TEST(MessageWindow, AskReturnsTheSecondButton) {
    TFormQuest form;
    QTimer::singleShot(0, &form, [&] { armAndClick(child<StyledButton>(form, "CButton2")); });
    EXPECT_EQ(form.ask(1, 1, 0), 2);
    // A new showing starts without an answer.
    form.prepare();
    EXPECT_EQ(form.answer(), 0);
}

// Each case sets the frame just before the stopping point and calls step() once, which advances
// the picture synchronously without waiting on its timer: 13 to 14 stops kind 1, 9 to 10 stops
// kind 3, and 3 to 4 leaves kind 5 playing.
TEST(MessageWindow, PictureStopsAtItsFrame) {
    struct Case {
        int kind;
        int stepsFrom;
        bool playingAfter;
        int frameAfter;
    };
    // Kind 1 plays to frame 14 and stops there; kind 18 stays still at frame
    // 0; the questions' pictures play on.
    const Case cases[] = {{1, 13, false, 14}, {3, 9, false, 10}, {5, 3, true, 4}};
    for (const Case& c : cases) {
        TFormQuest form;
        form.setKind(c.kind);
        form.show();
        auto* picture = child<AnimatedPicture>(form, "RxGIFAn1");
        EXPECT_TRUE(picture->isPlaying());
        picture->setFrame(c.stepsFrom);
        picture->step();
        EXPECT_EQ(picture->isPlaying(), c.playingAfter) << c.kind;
        EXPECT_EQ(picture->frame(), c.frameAfter);
        form.setKind(0);
    }
    // Kind 18 is checked right after show: not playing, at frame 0.
    TFormQuest drawn;
    drawn.setKind(18);
    drawn.show();
    EXPECT_FALSE(child<AnimatedPicture>(drawn, "RxGIFAn1")->isPlaying());
    EXPECT_EQ(child<AnimatedPicture>(drawn, "RxGIFAn1")->frame(), 0);
}

// Worked example: x = 100 + (900 - 470) / 2 = 315 and y = 50 + (600 - 130) / 2 = 285.
TEST(DialogParts, CentredOnTheMainWindow) {
    EXPECT_EQ(centredOn({100, 50, 900, 600}, {470, 130}), QPoint(315, 285));
    // (900 - 501) / 2 = 199.5 and (600 - 111) / 2 = 244.5 round to even.
    EXPECT_EQ(centredOn({0, 0, 900, 600}, {501, 111}), QPoint(200, 244));
}

// Longer names get a smaller point size and a larger top offset, from 24 at 16 down to 12 at 28.
// With the club flag set, even the longest name keeps the 24-point, top-16 setting.
TEST(InfoWindow, PlayerHeadlineSizes) {
    struct Case {
        const char* name;
        bool club;
        int points, top;
    };
    const Case cases[] = {{"Anna", false, 24, 16},
                          {"Annabell   ", false, 20, 21},
                          {"Maximiliana", false, 16, 25},
                          {"Alexandrovicha", false, 14, 27},
                          {"Konstantinopolous", false, 12, 28},
                          {"Konstantinopolous", true, 24, 16}};
    for (const Case& c : cases) {
        const NameHeadline h = playerNameHeadline(QLatin1String(c.name), c.club);
        EXPECT_EQ(h.points, c.points) << c.name;
        EXPECT_EQ(h.top, c.top) << c.name;
    }
}

// Two entries are padded to ten numbered rows with empty cells. Given values keep their leading
// spaces. isVisibleTo is used because this form is never shown.
TEST(InfoWindow, ChampionsAlwaysShowTenRows) {
    TFormInfo form;
    form.setPage(1);
    form.setChampions({{QStringLiteral("Anna"), QStringLiteral("  120")},
                       {QStringLiteral("Boris"), QStringLiteral("   95")}});
    form.prepare();
    const QList<QStringList> rows = form.tableRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0], (QStringList{"1.", "Anna", "  120"}));
    EXPECT_EQ(rows[9], (QStringList{"10.", "", ""}));
    EXPECT_EQ(form.size(), QSize(470, 450));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Champions"));
    EXPECT_EQ(child<QLabel>(form, "Image1")->geometry(), QRect(10, 140, 450, 250));
    EXPECT_EQ(child<StyledButton>(form, "CButton1")->y(), 405);
    EXPECT_FALSE(child<TFynLabel>(form, "FynLabel2")->isVisibleTo(&form));
}

// The reader runs on each show, so show, hide, show gives two reads. Only the two supplied games
// are listed, with no padding rows. Names are joined with " / " after dropping trailing spaces,
// and the score is joined as "3:1".
TEST(InfoWindow, NetworkGamesAreReadAgainAndListOnlyUsedEntries) {
    TFormInfo form;
    int reads = 0;
    form.setNetworkGamesReader([&] {
        ++reads;
        return QList<NetworkGameRow>{
            {"01.02.2024", "Ann   ", "Bob", "3", "1"},
            {"02.02.2024", "Cid", "Dora", "0", "2"},
        };
    });
    form.setPage(2);
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(reads, 2);
    const QList<QStringList> rows = form.tableRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"01.02.2024", "Ann / Bob", "3:1"}));
    EXPECT_EQ(form.size(), QSize(470, 480));
    EXPECT_TRUE(child<TFynLabel>(form, "FynLabel2")->isVisible());
    EXPECT_EQ(child<TFynLabel>(form, "FynLabel2")->caption(), QStringLiteral("of network games"));
    EXPECT_EQ(child<AnimatedPicture>(form, "RxGIFAn1")->frame(), 10);
    EXPECT_FALSE(child<AnimatedPicture>(form, "RxGIFAn1")->isPlaying());
}

// Value i is i * 7, so row 4 reads 28. The name's trailing spaces are dropped in the title and in
// the heading. The heading's 16 points at y 25 match the 11-letter case of the headline test. A
// form without player data still lists every label, with empty values.
TEST(InfoWindow, PlayerStatistics) {
    TFormInfo form;
    PlayerStatistics p;
    p.name = QStringLiteral("Maximiliana     ");
    for (int i = 0; i < 10; ++i)
        p.values[static_cast<size_t>(i)] = QString::number(i * 7);
    form.setPlayer(p);
    form.setPage(3);
    form.setSlot(2);
    form.prepare();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Information about the player Maximiliana"));
    auto* heading = child<TFynLabel>(form, "FynLabel1");
    EXPECT_EQ(heading->caption(), QStringLiteral("Maximiliana"));
    EXPECT_EQ(heading->font().pointSize(), 16);
    EXPECT_EQ(heading->y(), 25);
    const QList<QStringList> rows = form.tableRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[4], (QStringList{"General score:", "28"}));
    EXPECT_EQ(form.size(), QSize(470, 390));
    // Without data the labels are there and the values empty.
    TFormInfo empty;
    empty.setPage(3);
    empty.prepare();
    EXPECT_EQ(empty.tableRows()[0], (QStringList{"In total rounds:", ""}));
}

// drawTable is static and always yields a 450 by 250 image. Rows of wide letters push text toward
// the value column's right end. The area {1, 1, 448, 23} is the first row strip (x 1..448, y
// 1..23) and {1, 226, 448, 22} is the last one (y 226..247). Theme 0 gives blue shades and theme 1
// red ones.
TEST(InfoWindow, TablePicture) {
    struct Case {
        int page, theme;
        QRgb shadow, firstRow, lastRow;
    };
    const Case cases[] = {
        {1, 0, qRgb(0, 0, 250), qRgb(95, 95, 250), qRgb(50, 50, 205)},
        {3, 1, qRgb(250, 0, 0), qRgb(250, 95, 95), qRgb(205, 50, 50)},
    };
    for (const Case& c : cases) {
        QList<QStringList> rows;
        for (int r = 1; r <= 10; ++r)
            rows.append({QStringLiteral("MMMM"), QStringLiteral("WWWW")});
        const QImage img = TFormInfo::drawTable(c.page, c.theme, rows);
        ASSERT_EQ(img.size(), QSize(450, 250));
        EXPECT_EQ(img.pixel(200, 25), qRgb(0x64, 0x64, 0x64));
        EXPECT_EQ(img.pixel(360, 12), qRgb(0x64, 0x64, 0x64));
        EXPECT_EQ(img.pixel(90, 12), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(100, 0), qRgb(0x0A, 0x0A, 0x0A));
        EXPECT_EQ(img.pixel(0, 100), qRgb(0x0A, 0x0A, 0x0A));
        EXPECT_EQ(img.pixel(449, 100), qRgb(0xC8, 0xC8, 0xC8));
        EXPECT_EQ(img.pixel(100, 249), qRgb(0xC8, 0xC8, 0xC8));
        EXPECT_TRUE(imageHas(img, {1, 1, 448, 23}, c.shadow)) << c.page;
        EXPECT_TRUE(imageHas(img, {1, 1, 448, 23}, c.firstRow)) << c.page;
        EXPECT_TRUE(imageHas(img, {1, 226, 448, 22}, c.lastRow)) << c.page;
        // The value column ends at x 445: nothing is written beyond it.
        EXPECT_FALSE(imageHas(img, {447, 1, 2, 23}, c.firstRow));
    }
    // With page 2 and no rows, pixel (90, 12) is the grey 0x64 instead of black.
    const QImage page2 = TFormInfo::drawTable(2, 0, {});
    EXPECT_EQ(page2.pixel(90, 12), qRgb(0x64, 0x64, 0x64));
}

// The sound is counted per opening, not per paint: two repaints after the first prepare give one
// entry, and a new prepare, show and repaint gives the second. The close button stops both the
// fading text and the picture.
TEST(AboutWindow, SoundOncePerOpeningAndTheFadingText) {
    TFormAbout form;
    QStringList played;
    form.setEffectPlayer([&](const QString& name) { played.append(name); });
    form.setSiteAddresses(QStringLiteral("http://one.test/"), QStringLiteral("http://two.test/"));
    form.prepare();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();
    form.repaint();
    EXPECT_EQ(played, QStringList{QStringLiteral("WAbout")});
    EXPECT_EQ(form.fadingText()->lines(),
              (QStringList{QStringLiteral("V 4.0"), QStringLiteral("October 21, 2023"), {}}));
    EXPECT_TRUE(form.fadingText()->isRunning());
    EXPECT_EQ(form.size(), QSize(500, 350));
    EXPECT_EQ(child<QLabel>(form, "Image0")->geometry(), QRect(62, 5, 430, 48));
    EXPECT_EQ(child<StyledButton>(form, "CButton1")->geometry(), QRect(215, 286, 250, 31));
    EXPECT_EQ(child<QLabel>(form, "Label1")->text(), QStringLiteral("Official site:"));
    armAndClick(child<StyledButton>(form, "CButton1"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.fadingText()->isRunning());
    EXPECT_FALSE(child<AnimatedPicture>(form, "RxGIFAn1")->isPlaying());
    form.prepare();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();
    EXPECT_EQ(played.size(), 2);
}

// The window stays shown while prepare runs 200 times, with a repaint after each; the loop counts
// the openings that landed on the first address.
TEST(AboutWindow, SiteAddressChosenWithEqualChance) {
    TFormAbout form;
    form.setEffectPlayer([](const QString&) {});
    form.setSiteAddresses(QStringLiteral("http://one.test/"), QStringLiteral("http://two.test/"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int first = 0;
    const int openings = 200;
    for (int i = 0; i < openings; ++i) {
        form.prepare();
        form.repaint();
        first += form.siteAddress() == QStringLiteral("http://one.test/");
    }
    // Binomial(200, 0.5): outside 70..130 is over four standard deviations.
    EXPECT_GT(first, 70);
    EXPECT_LT(first, 130);
}

// Worked example on (10, 200, 30): theme 0 copies green into blue, giving (10, 200, 200); theme 1
// swaps red and green, giving (200, 10, 30).
TEST(AboutWindow, CaptionRecolouredForTheTheme) {
    QImage green(1, 1, QImage::Format_ARGB32);
    green.setPixel(0, 0, qRgba(10, 200, 30, 255));
    EXPECT_EQ(TFormAbout::recolourForTheme(green, 0).pixel(0, 0), qRgba(10, 200, 200, 255));
    EXPECT_EQ(TFormAbout::recolourForTheme(green, 1).pixel(0, 0), qRgba(200, 10, 30, 255));
}

// currentLine is -1 before any start. After stop, both the line and the opacity must stay exactly
// the same across another 30 ms wait, so the exact double comparison is intended.
TEST(FadingText, StopHoldsTheLine) {
    TFadingText text;
    EXPECT_EQ(text.currentLine(), -1);
    text.setLines({QStringLiteral("a"), QStringLiteral("b")});
    text.start();
    QTest::qWait(30);
    text.stop();
    const int line = text.currentLine();
    const double opacity = text.opacity();
    QTest::qWait(30);
    EXPECT_EQ(text.currentLine(), line);
    EXPECT_EQ(text.opacity(), opacity);
    EXPECT_FALSE(text.isRunning());
}

// For every language and question kind, the word-wrapped height of Label1's text is measured at
// its own width in a box 10000 pixels tall, so the wrap is never cut. The label's bottom must stay
// at or above y 60, where the layout test puts the buttons of 500 by 110 forms, and the font may
// not shrink below 10 pixels.
TEST(MessageWindow, QuestionTextKeepsAboveTheButtons) {
    for (int language = 0; language < 4; ++language)
        for (int kind : {6, 7, 9, 10, 16, 17}) {
            TFormQuest form;
            form.setKind(kind);
            form.setLanguage(language);
            form.prepare();
            auto* label = child<QLabel>(form, "Label1");
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, label->width(), 10000),
                                                   Qt::TextWordWrap, label->text());
            EXPECT_LE(label->y() + needed.height(), 60) << kind << " in " << language;
            EXPECT_GE(label->font().pixelSize(), 10);
        }
}

// The window is at least 400 wide and grows to 59 + text width + 50 when Label2's text needs more.
// The button is always the width less 10, e.g. 390 at 400, and unused lines stay hidden.
TEST(AttentionWindow, WidthFollowsTheWidestText) {
    TFormLink shortNotice;
    shortNotice.setLines(QStringLiteral("Ok then"));
    EXPECT_EQ(shortNotice.width(), 400);
    EXPECT_FALSE(child<QLabel>(shortNotice, "Label2")->isVisibleTo(&shortNotice));
    EXPECT_FALSE(child<QLabel>(shortNotice, "Label3")->isVisibleTo(&shortNotice));
    EXPECT_EQ(child<StyledButton>(shortNotice, "Button1")->width(), 390);

    TFormLink longNotice;
    const QString text = QStringLiteral("The file is incorrect or is absent: ") +
                         QStringLiteral("/a/rather/long/folder/name/Talvern.clb");
    longNotice.setLines(QStringLiteral("x"), text);
    const int textWidth = child<QLabel>(longNotice, "Label2")->width();
    EXPECT_GT(59 + textWidth + 50, 400);
    EXPECT_EQ(longNotice.width(), 59 + textWidth + 50);
    EXPECT_EQ(child<StyledButton>(longNotice, "Button1")->width(), longNotice.width() - 10);
    EXPECT_EQ(longNotice.lineText(1), text);

    // Painted in the theme the main window set.
    for (int theme : {0, 1}) {
        // setAttentionTheme is global state read by every new TFormLink. It is reset to 0
        // afterwards so later tests see the default. Grabbed pixels are opaque, hence the full
        // alpha ORed into the theme colour.
        setAttentionTheme(theme);
        TFormLink themed;
        themed.setLines(QStringLiteral("x"));
        const QImage image = themed.grab().toImage();
        EXPECT_EQ(image.pixel(0, 0), themeColours(theme).DialogTopColour | 0xFF000000u) << theme;
    }
    setAttentionTheme(0);
}
