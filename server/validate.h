#pragma once
// Checks of every text and number that reaches the club. Replies separate
// their fields with spaces, "$", "*", "~" and "#", so texts that travel in
// replies are held to sets that cannot break a reply apart.

#include <QString>

#include <optional>

namespace talvern::club::check {

// The club's allowed set: Latin letters, digits, ! ( ) , - . ? @ _ and, when
// `cyrillic`, the Cyrillic letters of code page 1251 (А-я, Ё, ё).
bool allowedText(const QString& text, bool cyrillic);

bool nickname(const QString& s, bool cyrillic); // 2 to 12 characters
bool password(const QString& s);                // 4 to 12 characters, no Cyrillic
bool city(const QString& s, int maxLength = 15);
bool email(const QString& s); // at most 30, an "@" inside, no Cyrillic
bool sex(const QString& s);   // "M" or "W"
bool countryCode(const QString& s);
// A single word of printable characters that has no place in a reply's
// punctuation (no space, "$", "*", "~", "&", "#"-free when `noHash`).
bool word(const QString& s, int maxLength, bool allowHash = true);
// A free profile text: no control characters, "$" or "~".
bool profileText(const QString& s, int maxLength);
bool gameIdentifier(const QString& s); // 1 to 10 lower-case letters
bool tournamentKey(const QString& s);  // 16 to 64 letters and digits
bool requestId(const QString& s);      // a transfer's identity: 16 to 64 letters and digits
bool ipv4(const QString& s);
// Entry texts on the record board: the allowed set (with Cyrillic) and "#".
bool entryText(const QString& s, int maxLength);
// The information field of a chat message (time, date and game name joined
// by "_"): an entry text that may also hold the ":" of the time and the "/"
// of a date.
bool chatInfo(const QString& s, int maxLength);

std::optional<qint64> integer(const QString& s, qint64 min, qint64 max);
std::optional<double> decimal(const QString& s, double min, double max);

} // namespace talvern::club::check
