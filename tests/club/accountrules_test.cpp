// The account window's rules without widgets: the field checks and their
// lamps, the typing filters, which buttons may act, how numbers are written.

#include "club/account/accountrules.h"

#include <gtest/gtest.h>

using namespace talvern::account;

// Checks the account window's rules as plain functions, without widgets: the lamp a field's text
// earns, which typed characters pass the filter, when the create, log-in and transfer buttons may
// act, which addresses may go to the browser, and how rating and balance are shown. Most tests are
// tables of input and expected output walked in a loop, with the input streamed into the failure
// message so a failing row names itself. The rows sit on the boundaries: the last length that is
// green, the first that is red, and red winning over yellow.
TEST(AccountRules, FieldChecksGiveTheirLamps) {
    struct Case {
        Field field;
        const char16_t* text;
        Lamp lamp;
    } cases[] = {
        {Field::Nick, u"Ab", Lamp::Green},
        {Field::Nick, u"A", Lamp::Red},
        {Field::Nick, u"", Lamp::Red},
        {Field::Nick, u"Иван", Lamp::Red},          // yellow counts as red here
        {Field::Nick, u"a_b.c-d!(),?@", Lamp::Red}, // 13 characters
        {Field::Nick, u"a_b.c-d!(),?", Lamp::Green},
        {Field::Nick, u"ab cd", Lamp::Red}, // a space is outside the set
        {Field::City, u"Москва", Lamp::Yellow},
        {Field::City, u"Ёлки-Palki", Lamp::Yellow},
        {Field::City, u"Moscow", Lamp::Green},
        {Field::City, u"Moscow#", Lamp::Red},          // red wins over yellow
        {Field::City, u"Санкт-Петербург1", Lamp::Red}, // 16 characters
        {Field::EMail, u"@example.org", Lamp::Red},
        {Field::EMail, u"me@", Lamp::Red},
        {Field::EMail, u"m@e", Lamp::Green},
        {Field::EMail, u"me.example.org", Lamp::Red},
        {Field::EMail, u"я@example.org", Lamp::Red},
        {Field::Password, u"abc", Lamp::Red},
        {Field::Password, u"abcd", Lamp::Green},
        {Field::Password, u"abcdefghijkl", Lamp::Green},
        {Field::Password, u"abcdefghijklm", Lamp::Red},
        {Field::Password, u"пароль", Lamp::Red},
    };
    // Read from the rows: nicknames are green from 2 to 12 characters and passwords from 4 to 12;
    // Cyrillic makes a city yellow but a nickname, password or e-mail red. A failing row prints
    // the field as a number and the text.
    for (const Case& c : cases)
        EXPECT_EQ(checkField(c.field, QString::fromUtf16(c.text)), c.lamp)
            << int(c.field) << " " << qPrintable(QString::fromUtf16(c.text));
}

TEST(AccountRules, TypingFiltersRefuseWhatWouldBeRedOrForeign) {
    // The filter is looser than the check for nicknames: Cyrillic may be typed there, though
    // checkField then lights red.
    EXPECT_TRUE(characterAllowed(Field::Nick, u'Ж'));
    EXPECT_TRUE(characterAllowed(Field::City, u'ё'));
    EXPECT_FALSE(characterAllowed(Field::Password, u'Ж'));
    EXPECT_FALSE(characterAllowed(Field::EMail, u'ё'));
    // For each of the four fields the underscore passes and the space and dollar are refused.
    for (Field f : {Field::Nick, Field::Password, Field::City, Field::EMail}) {
        EXPECT_TRUE(characterAllowed(f, u'_'));
        EXPECT_FALSE(characterAllowed(f, u' '));
        EXPECT_FALSE(characterAllowed(f, u'$'));
    }
}

TEST(AccountRules, ButtonsFollowTheFields) {
    // The city is yellow, and a yellow lamp does not block creating.
    const AccountFields good{QStringLiteral("Ann"), QStringLiteral("secret"),
                             QString::fromUtf16(u"Москва"), QStringLiteral("a@b.c")};
    EXPECT_TRUE(canCreate(false, good)); // a Cyrillic city still allows it
    // With the first argument true (the signed-in case, as the "Sign out" note below shows)
    // creating is refused even with good fields.
    EXPECT_FALSE(canCreate(true, good));
    AccountFields shortPw = good;
    shortPw.password = QStringLiteral("abc");
    EXPECT_FALSE(canCreate(false, shortPw));
    EXPECT_FALSE(canLogInOrOut(false, shortPw));
    EXPECT_TRUE(canLogInOrOut(true, shortPw)); // "Sign out" always acts
    // An empty e-mail blocks creating but not logging in.
    AccountFields noMail = good;
    noMail.email.clear();
    EXPECT_FALSE(canCreate(false, noMail));
    EXPECT_TRUE(canLogInOrOut(false, noMail));
}

// A comma as the separator, always three decimals and no grouping of thousands, as 1506 gives
// "1506,000".
TEST(AccountRules, RatingIsWrittenWithACommaAndThreeDecimals) {
    const std::pair<double, const char*> cases[] = {
        {2.005, "2,005"}, {3, "3,000"}, {0, "0,000"}, {15.5, "15,500"}, {1506, "1506,000"}};
    for (auto [rating, text] : cases)
        EXPECT_EQ(ratingText(rating), QLatin1String(text)) << rating;
}

// One digit gives 48 and each further digit 4 less, down to 24 from seven digits on: 12345 has
// five digits, so 48 - 4 × 4 = 32; zero counts as one digit.
TEST(AccountRules, BalanceFontShrinksWithItsDigits) {
    const std::pair<qint64, int> cases[] = {{0, 48},      {7, 48},       {12, 44},
                                            {123, 40},    {1234, 36},    {12345, 32},
                                            {123456, 28}, {1234567, 24}, {123456789012, 24}};
    for (auto [balance, height] : cases)
        EXPECT_EQ(balanceFontHeight(balance), height) << balance;
}

// From the rows: the whole balance may be sent (10 of 10); a zero amount, a zero balance, a false
// first argument, an empty recipient or the member's own nickname each disable the button.
TEST(AccountRules, TransferNeedsFynsAnAmountAndAnotherMember) {
    EXPECT_TRUE(transferButtonEnabled(true, 10, 10, QStringLiteral("Bob"), QStringLiteral("Ann")));
    EXPECT_FALSE(transferButtonEnabled(true, 10, 5, QStringLiteral("Ann"), QStringLiteral("Ann")));
    EXPECT_FALSE(transferButtonEnabled(true, 10, 0, QStringLiteral("Bob"), QStringLiteral("Ann")));
    EXPECT_FALSE(transferButtonEnabled(true, 0, 1, QStringLiteral("Bob"), QStringLiteral("Ann")));
    EXPECT_FALSE(transferButtonEnabled(false, 10, 1, QStringLiteral("Bob"), QStringLiteral("Ann")));
    EXPECT_FALSE(transferButtonEnabled(true, 10, 1, QString(), QStringLiteral("Ann")));
}

// Only http and https addresses pass; a file address, a javascript address and plain text are
// refused.
TEST(AccountRules, OnlyWebAddressesGoToTheBrowser) {
    EXPECT_TRUE(isBrowsableAddress(QStringLiteral("https://example.org/me")));
    EXPECT_TRUE(isBrowsableAddress(QStringLiteral("http://vk.com/x")));
    EXPECT_FALSE(isBrowsableAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(isBrowsableAddress(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(isBrowsableAddress(QStringLiteral("my page")));
}
