// The passport window on the offscreen platform: its lamps, the typing
// filter, what reaches the settings, and the refusal to close on red.

#include "club/countrycombo.h"
#include "club/world/passport.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;
using talvern::testsupport::armAndClick;
using talvern::testsupport::child;
using talvern::testsupport::whenModal;

namespace {

// Defaults to Ann from Oslo. The opening test reads country "3-004" back as continent 3, and sex
// "W" as the second sex entry.
TSettings guest(const QString& nick = QStringLiteral("Ann"),
                const QString& city = QStringLiteral("Oslo")) {
    TSettings s;
    s.GuestNick = nick;
    s.GuestCity = city;
    s.GuestCountry = QStringLiteral("3-004");
    s.GuestSex = QStringLiteral("W");
    return s;
}

// Types as a keyboard does, one key event per character (also Cyrillic).
void typeText(QWidget* edit, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Select-all plus Backspace empties the field by a key, so the field passes through the empty
// state and then through every prefix of the text.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

TEST(Passport, OpensOnTheGuestIdentity) {
    TSettings s = guest();
    TFormServerInfo f(s);
    EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), "Ann");
    EXPECT_EQ(child<QLineEdit>(f, "Edit2")->text(), "Oslo");
    // Continent 3 sits at index 2, one below its number.
    EXPECT_EQ(child<QComboBox>(f, "ComboBox1")->currentIndex(), 2);
    auto* country = child<CountryComboBox>(f, "ComboBox2");
    EXPECT_EQ(country->continent(), 3);
    EXPECT_EQ(country->code(), "3-004");
    EXPECT_EQ(child<QComboBox>(f, "ComboBox3")->currentIndex(), 1);
    EXPECT_EQ(f.nickLamp(), Lamp::Green);
    EXPECT_EQ(f.cityLamp(), Lamp::Green);
    EXPECT_TRUE(child<QWidget>(f, "Button1")->isEnabled());
}

// What is typed, the lamps it lights and what the settings then hold.
TEST(Passport, TypedFieldsLightTheirLampsAndReachTheSettingsOnlyWhenBothAccept) {
    // The shown fields are what the line edits hold; the stored fields are what the settings hold
    // afterwards.
    const struct {
        const char16_t* nick;
        const char16_t* city;
        Lamp nickLamp, cityLamp;
        const char16_t* shownNick; // after the typing filter and the length limit
        const char16_t* shownCity;
        const char16_t* storedNick;
        const char16_t* storedCity;
    } cases[] = {
        {u"Bob", u"Rome", Lamp::Green, Lamp::Green, u"Bob", u"Rome", u"Bob", u"Rome"},
        // The city lamp takes 15 characters; the settings keep the first 10.
        {u"Bob", u"Saint-Etienne15", Lamp::Green, Lamp::Green, u"Bob", u"Saint-Etienne15", u"Bob",
         u"Saint-Etie"},
        // Typed spaces and other characters outside the set are refused.
        {u"Bo b", u"New York:", Lamp::Green, Lamp::Green, u"Bob", u"NewYork", u"Bob", u"NewYork"},
        // Longer than the fields take.
        {u"Abcdefghijklmn", u"Rome", Lamp::Green, Lamp::Green, u"Abcdefghijkl", u"Rome",
         u"Abcdefghijkl", u"Rome"},
        {u"Иван", u"Москва", Lamp::Yellow, Lamp::Yellow, u"Иван", u"Москва", u"Иван", u"Москва"},
        // A red lamp: the nickname stays as it was; the city typed before
        // it (while both lamps were still good) went in.
        {u"A", u"Rome", Lamp::Red, Lamp::Green, u"A", u"Rome", u"Ann", u"Rome"},
        // The city typed first turned red: neither text goes in.
        {u"Bob", u"R", Lamp::Green, Lamp::Red, u"Bob", u"R", u"Ann", u"Oslo"},
    };
    for (const auto& c : cases) {
        const QString label = QString::fromUtf16(c.nick) + u'/' + QString::fromUtf16(c.city);
        TSettings s = guest();
        // Each case gets fresh settings and a fresh window, so a stored value never carries over.
        TFormServerInfo f(s);
        f.show();
        auto* nick = child<QLineEdit>(f, "Edit1");
        auto* city = child<QLineEdit>(f, "Edit2");
        // The city is typed first, while the nickname is still "Ann". The settings take a change
        // only while both lamps accept, so the red-nickname row keeps "Rome" and the red-city row
        // keeps neither text.
        retype(city, QString::fromUtf16(c.city));
        retype(nick, QString::fromUtf16(c.nick));
        EXPECT_EQ(f.nickLamp(), c.nickLamp) << qPrintable(label);
        EXPECT_EQ(f.cityLamp(), c.cityLamp) << qPrintable(label);
        EXPECT_EQ(nick->text(), QString::fromUtf16(c.shownNick)) << qPrintable(label);
        EXPECT_EQ(city->text(), QString::fromUtf16(c.shownCity)) << qPrintable(label);
        EXPECT_EQ(s.GuestNick, QString::fromUtf16(c.storedNick)) << qPrintable(label);
        EXPECT_EQ(s.GuestCity, QString::fromUtf16(c.storedCity)) << qPrintable(label);
        // Button1 is enabled exactly when both lamps accept.
        EXPECT_EQ(child<QWidget>(f, "Button1")->isEnabled(),
                  lampAccepts(c.nickLamp) && lampAccepts(c.cityLamp))
            << qPrintable(label);
    }
}

TEST(Passport, BackspacePassesInACityThatHoldsAForbiddenCharacter) {
    TSettings s = guest(QStringLiteral("Ann"), QStringLiteral("New York"));
    TFormServerInfo f(s);
    f.show();
    // The space in "New York" lights the stored city red at opening.
    EXPECT_EQ(f.cityLamp(), Lamp::Red);
    auto* city = child<QLineEdit>(f, "Edit2");
    city->setFocus();
    // Position 4 is just after the space in "New York". Backspace removes the space and leaves
    // "NewYork", which lights green and goes into the settings.
    city->setCursorPosition(4);
    QTest::keyClick(city, Qt::Key_Backspace);
    EXPECT_EQ(city->text(), "NewYork");
    EXPECT_EQ(f.cityLamp(), Lamp::Green);
    EXPECT_EQ(s.GuestCity, "NewYork");
}

TEST(Passport, RefusesToCloseOnRedAndSendsTheFocusToTheRedField) {
    for (const bool nickRed : {true, false}) {
        TSettings s = guest();
        TFormServerInfo f(s);
        f.show();
        // The window is made active so that hasFocus can report the field the window sends the
        // focus to.
        QApplication::setActiveWindow(&f);
        auto* nick = child<QLineEdit>(f, "Edit1");
        auto* city = child<QLineEdit>(f, "Edit2");
        // One character lights that field red, as "A" and "R" do in the table above. The focus
        // goes to the other field, so the test can show that the window moves it.
        retype(nickRed ? nick : city, QStringLiteral("x"));
        (nickRed ? city : nick)->setFocus();
        f.reject(); // Escape
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        f.close(); // the close box
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE((nickRed ? nick : city)->hasFocus()) << nickRed;
        // With two characters the field no longer blocks closing, and reject hides the window.
        retype(nickRed ? nick : city, QStringLiteral("xy"));
        f.reject();
        EXPECT_FALSE(f.isVisible());
    }
}

TEST(Passport, ContinentCountryAndSexGoIntoTheSettings) {
    TSettings s = guest();
    TFormServerInfo f(s);
    auto* continent = child<QComboBox>(f, "ComboBox1");
    auto* country = child<CountryComboBox>(f, "ComboBox2");
    auto* sex = child<QComboBox>(f, "ComboBox3");
    continent->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, which only a user's choice sends, so the test emits
    // it by hand.
    Q_EMIT continent->activated(5);
    // Choosing continent 6 sets the country to "6-000" and refills the country list for that
    // continent; index 17 then gives "6-017".
    EXPECT_EQ(s.GuestCountry, "6-000");
    EXPECT_EQ(country->continent(), 6);
    EXPECT_EQ(country->count(), 55);
    country->setCurrentIndex(17);
    Q_EMIT country->activated(17);
    EXPECT_EQ(s.GuestCountry, "6-017");
    sex->setCurrentIndex(0);
    Q_EMIT sex->activated(0);
    EXPECT_EQ(s.GuestSex, "M");
}

TEST(Passport, OpenPassportReturnsWhetherTheIdentityChanged) {
    for (const bool change : {false, true}) {
        TSettings s = guest();
        QWidget parent;
        // The timer fires once openPassport's modal loop is running. whenModal then retypes the
        // nickname when asked and presses Button1.
        QTimer::singleShot(0, [&] {
            auto* f = parent.findChild<TFormServerInfo*>();
            ASSERT_NE(f, nullptr);
            whenModal(f, [f, change] {
                if (change)
                    retype(f->findChild<QLineEdit*>(QStringLiteral("Edit1")), "Zed");
                armAndClick(f->findChild<QAbstractButton*>(QStringLiteral("Button1")));
            });
        });
        // Only the changed run returns true, and its settings then hold "Zed".
        EXPECT_EQ(openPassport(s, &parent), change);
        EXPECT_EQ(s.GuestNick, change ? "Zed" : "Ann");
    }
}

} // namespace
