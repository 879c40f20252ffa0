/*
 * Decides a public text's lamp in two steps: the plain check of length and allowed characters can
 * only make it red; otherwise a Cyrillic letter makes it yellow and none makes it green. An e-mail
 * address has a stricter last step. isAllowedTextChar also serves the reply field checks.
 */
#include "textcheck.h"

namespace talvern {

int textLimit(TextKind kind) {
    switch (kind) {
    case TextKind::Nick:
        return 12;
    case TextKind::City:
        return 15;
    case TextKind::EMail:
        return 30;
    }
    // Reached only by a value outside the enum; a limit of 0 makes every text too long, so red.
    return 0;
}

bool isCyrillicLetter(QChar c) {
    const char16_t u = c.unicode();
    // 0x0410 to 0x044F are the basic capital and small letters, 0x0401 and 0x0451 the two Ё
    // letters.
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

bool isAllowedTextChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    if (isCyrillicLetter(c))
        return true;
    // The bound keeps char(u) from cutting a wider code down to a listed byte: U+0121 would
    // otherwise become 0x21, "!".
    return u < 0x80 && QByteArrayView("!(),-.?@_").contains(char(u));
}

namespace {

bool plainLampIsRed(const QString& text, TextKind kind) {
    if (text.size() < 2 || text.size() > textLimit(kind))
        return true;
    for (QChar c : text)
        if (!isAllowedTextChar(c))
            return true;
    return false;
}

bool hasCyrillic(const QString& text) {
    for (QChar c : text)
        if (isCyrillicLetter(c))
            return true;
    return false;
}

// An "@" somewhere between the first and the last character.
bool atInside(const QString& text) {
    // "a@" has size 2 and fails; "a@b" leaves the middle "@" and passes.
    return text.size() > 2 && text.mid(1, text.size() - 2).contains(u'@');
}

} // namespace

Lamp textLamp(const QString& text, TextKind kind) {
    if (plainLampIsRed(text, kind))
        return Lamp::Red;
    const Lamp plain = hasCyrillic(text) ? Lamp::Yellow : Lamp::Green;
    // An address holding a Cyrillic letter is red, not yellow.
    if (kind == TextKind::EMail)
        return plain == Lamp::Green && atInside(text) ? Lamp::Green : Lamp::Red;
    return plain;
}

const char* lampPicture(Lamp lamp) {
    switch (lamp) {
    case Lamp::Red:
        return "LampR24";
    case Lamp::Yellow:
        return "LampY24";
    case Lamp::Green:
        return "LampG24";
    }
    return "LampR24";
}

} // namespace talvern
