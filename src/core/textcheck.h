#pragma once
// The check of a public text (a nickname, a city, an e-mail address) and the
// lamp it lights: red refused, yellow accepted with Cyrillic letters, green
// accepted. Also the set of characters such a text may hold, which the
// record board shares: a text that may hold other characters travels with
// each of them replaced by "_".

#include <QChar>
#include <QString>

namespace talvern {

enum class Lamp { Red, Yellow, Green };

enum class TextKind { Nick, City, EMail };

// The longest text of a kind the lamp accepts: 12, 15 and 30 characters.
int textLimit(TextKind kind);

// The Cyrillic letters of code page 1251 ("А" to "я", "Ё", "ё").
bool isCyrillicLetter(QChar c);

// Latin letters, digits, "!", "(", ")", ",", "-", ".", "?", "@", "_" and the
// Cyrillic letters; the space is not allowed.
bool isAllowedTextChar(QChar c);

// Red when empty, one character long, longer than the kind's limit or
// holding a character outside the allowed set; otherwise yellow with a
// Cyrillic letter, else green. An e-mail address is green only when it holds
// an "@" that is neither its first nor its last character, else red.
Lamp textLamp(const QString& text, TextKind kind);

// Yellow or green.
inline bool lampAccepts(Lamp lamp) {
    return lamp != Lamp::Red;
}

// The picture of a lamp: "LampR24", "LampY24" or "LampG24".
const char* lampPicture(Lamp lamp);

} // namespace talvern
