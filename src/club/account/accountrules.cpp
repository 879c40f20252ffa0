/*
 * Implements the account window's rules as plain functions over strings and numbers, with no
 * widgets. checkField builds on maxLength and the character classes of core/textcheck. canCreate
 * and canLogInOrOut combine its lamps to decide the buttons.
 */
#include "accountrules.h"

#include <QUrl>

namespace talvern::account {

int maxLength(Field field) {
    switch (field) {
    case Field::Nick:
    case Field::Password:
        return 12;
    case Field::City:
        return 15;
    case Field::EMail:
        break;
    }
    // The e-mail, and any value outside the cases above, takes 30 characters.
    return 30;
}

namespace {

// Latin letters, digits and ! ( ) , - . ? @ _
bool isPlainCharacter(QChar c) {
    return isAllowedTextChar(c) && !isCyrillicLetter(c);
}

Lamp characterLamp(const QString& text) {
    Lamp lamp = Lamp::Green;
    // The first character outside the allowed set ends the scan with red, even after a Cyrillic
    // letter; a Cyrillic letter only lowers green to yellow.
    for (QChar c : text) {
        if (isCyrillicLetter(c))
            lamp = Lamp::Yellow;
        else if (!isPlainCharacter(c))
            return Lamp::Red;
    }
    return lamp;
}

bool emailShapeOk(const QString& text) {
    // Searching from index 1 with no leading or trailing "@" needs a character on each side: "a@b"
    // passes, "@ab" and "ab@" fail.
    return !text.startsWith(u'@') && !text.endsWith(u'@') && text.indexOf(u'@', 1) > 0;
}

} // namespace

Lamp checkField(Field field, const QString& text) {
    // Length is QString::size; a two-character nickname passes, one character fails.
    if (text.size() <= 1 || text.size() > maxLength(field))
        return Lamp::Red;
    if (field == Field::Password && text.size() < 4)
        return Lamp::Red;
    const Lamp lamp = characterLamp(text);
    if (lamp == Lamp::Yellow && field != Field::City)
        return Lamp::Red;
    // The shape is checked only on green, since a yellow e-mail has already returned red above.
    if (field == Field::EMail && lamp == Lamp::Green && !emailShapeOk(text))
        return Lamp::Red;
    return lamp;
}

bool characterAllowed(Field field, QChar c) {
    if (isPlainCharacter(c))
        return true;
    return isCyrillicLetter(c) && (field == Field::Nick || field == Field::City);
}

bool canCreate(bool loggedIn, const AccountFields& f) {
    return !loggedIn && checkField(Field::Nick, f.nick) != Lamp::Red &&
           checkField(Field::City, f.city) != Lamp::Red &&
           checkField(Field::Password, f.password) == Lamp::Green &&
           checkField(Field::EMail, f.email) == Lamp::Green;
}

bool canLogInOrOut(bool loggedIn, const AccountFields& f) {
    return loggedIn || (checkField(Field::Nick, f.nick) != Lamp::Red &&
                        checkField(Field::Password, f.password) == Lamp::Green);
}

QString ratingText(double rating) {
    // For example 1.5 becomes "1,500".
    return QString::number(rating, 'f', 3).replace(u'.', u',');
}

int balanceFontHeight(qint64 balance) {
    // The sign is not counted: 12345 has 5 digits and gives 48 - 16 = 32, and 0 gives 48.
    const int digits = int(QString::number(balance < 0 ? -balance : balance).size());
    return digits >= 7 ? 24 : 48 - 4 * (digits - 1);
}

bool transferFieldsEnabled(bool loggedIn, qint64 balance) {
    return loggedIn && balance >= 1;
}

bool transferButtonEnabled(bool loggedIn, qint64 balance, qint64 amount, const QString& to,
                           const QString& ownNick) {
    return transferFieldsEnabled(loggedIn, balance) && amount >= 1 && !to.isEmpty() &&
           to != ownNick;
}

qint64 playedCycles(const TFynGame& game) {
    // Integer division rounds down: 27 rounds give 2 cycles.
    return game.Kon / 10;
}

bool isBrowsableAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace talvern::account
