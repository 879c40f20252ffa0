/*
 * Predicates over single reply fields; each returns true only when the whole text fits its rule,
 * and none of them changes its input.
 */
#include "replycheck.h"

#include "textcheck.h"

#include <QStringList>

namespace talvern::replycheck {

bool nickname(const QString& s) {
    if (s.size() < 2 || s.size() > 12)
        return false;
    for (QChar c : s)
        if (!isAllowedTextChar(c))
            return false;
    return true;
}

bool countryCode(const QString& s) {
    if (s.size() != 5 || s[1] != u'-')
        return false;
    // QChar::isDigit also accepts digits of other scripts, so the added bound keeps only '0' to
    // '9'; "3-049" passes, "3049-" fails at position 1.
    for (int i : {0, 2, 3, 4})
        if (!s[i].isDigit() || s[i].unicode() > '9')
            return false;
    return true;
}

bool ipv4(const QString& s) {
    const QStringList parts = s.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // Three digits at most rejects "0001"; a leading zero as in "010" passes and toInt reads
        // it as 10.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        // At most three ASCII digits always convert, so this rejects only 256 to 999.
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool port(qint64 p) {
    return p >= 1 && p <= 65535;
}

bool plainText(const QString& s, int maxLength) {
    if (s.size() > maxLength)
        return false;
    // Only control and format characters are refused: spaces, empty text and letters of any script
    // pass.
    for (QChar c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

} // namespace talvern::replycheck
