#pragma once
// The rules of the account window without widgets: the checks of the four
// account fields with their lamp colours, the typing filters, which buttons
// may act, and how numbers are written on the tabs.

#include "core/clubmember.h"
#include "core/textcheck.h"

#include <QChar>
#include <QString>

namespace talvern::account {

// A checked field lights the club's lamps (core/textcheck.h).
using talvern::Lamp;

enum class Field { Nick, Password, City, EMail };

// The longest text a field takes.
int maxLength(Field field);

// Red: empty, one character, too long (a password also under 4), or a
// character outside the allowed sets; Yellow: Cyrillic letters (only the city
// keeps it, the other fields count it as red); an e-mail needs an "@" with a
// character on each side.
Lamp checkField(Field field, const QString& text);

// Whether a typed character passes the field's filter: the nickname and the
// city refuse what alone would be red, the password and the e-mail also
// what would be yellow.
bool characterAllowed(Field field, QChar c);

struct AccountFields {
    QString nick, password, city, email;
};

// "Create an account": logged out, nickname and city not red, password and
// e-mail green.
bool canCreate(bool loggedIn, const AccountFields& f);
// "Login to account" / "Sign out": always when logged in, else a nickname
// that is not red and a green password.
bool canLogInOrOut(bool loggedIn, const AccountFields& f);

// The rating with a comma and exactly three decimals: 2.005 -> "2,005".
QString ratingText(double rating);

// The font height of the balance: 48 for one digit, 4 less for each further
// digit, 24 from seven digits on.
int balanceFontHeight(qint64 balance);

// The transfer's controls: amount and recipient when logged in with at least
// one Fyn; the button when also the amount is at least 1 and the recipient is
// someone else.
bool transferFieldsEnabled(bool loggedIn, qint64 balance);
bool transferButtonEnabled(bool loggedIn, qint64 balance, qint64 amount, const QString& to,
                           const QString& ownNick);

// Played cycles: rounds / 10, rounded down.
qint64 playedCycles(const TFynGame& game);

// True for an http or https address that may be handed to the browser.
bool isBrowsableAddress(const QString& text);

} // namespace talvern::account
