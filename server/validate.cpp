/*
 * Each check decides whether a text or number from the wire fits one field, by inclusive length
 * bounds from lengthIn and a per-character test. Most text checks build on allowedText, which
 * joins the Latin and digit set, a fixed punctuation set and, on request, Cyrillic letters. The
 * numeric checks parse with the wire helpers and give the value back only when it lies within
 * inclusive bounds. No check keeps state, so they may be called in any order.
 */
#include "validate.h"

#include "core/wire.h"

#include <cmath>

namespace talvern::club::check {

namespace {
bool latinOrDigit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}
bool punctuation(QChar c) {
    return QStringView(u"!(),-.?@_").contains(c);
}
// The block 0x0410 to 0x044F covers А to я; Ё (0x0401) and ё (0x0451) lie outside it and are
// listed apart.
bool cyrillicLetter(QChar c) {
    return (c >= QChar(0x0410) && c <= QChar(0x044F)) || c == QChar(0x0401) || c == QChar(0x0451);
}
// Both bounds are inclusive, and size() counts UTF-16 code units, not visible characters.
bool lengthIn(const QString& s, int min, int max) {
    return s.size() >= min && s.size() <= max;
}
} // namespace

// An empty text passes here, so every caller that needs at least one character checks the length
// itself.
bool allowedText(const QString& text, bool cyrillic) {
    for (QChar c : text) {
        if (!latinOrDigit(c) && !punctuation(c) && !(cyrillic && cyrillicLetter(c)))
            return false;
    }
    return true;
}

bool nickname(const QString& s, bool cyrillic) {
    return lengthIn(s, 2, 12) && allowedText(s, cyrillic);
}

bool password(const QString& s) {
    return lengthIn(s, 4, 12) && allowedText(s, false);
}

bool city(const QString& s, int maxLength) {
    return lengthIn(s, 2, maxLength) && allowedText(s, true);
}

bool email(const QString& s) {
    // indexOf gives -1 when there is no "@", which the at > 0 test refuses.
    const int at = s.indexOf(u'@');
    // Only the first "@" is placed: "a@b" has at 1 and size 3, so 1 < 2 passes, while "@ab" (at 0)
    // and "ab@" (at 2, not < 2) fail.
    return lengthIn(s, 3, 30) && allowedText(s, false) && at > 0 && at < s.size() - 1;
}

bool sex(const QString& s) {
    return s == u"M" || s == u"W";
}

// The form is "D-NNN", and D from 1 to 6 picks a ceiling in highest: "2-051" reads index 1, whose
// ceiling is 51, and passes, while "2-052" fails.
bool countryCode(const QString& s) {
    static const int highest[] = {48, 51, 35, 14, 23, 54};
    if (s.size() != 5 || s[1] != u'-' || s[0] < u'1' || s[0] > u'6')
        return false;
    for (int i = 2; i < 5; ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    }
    // The three characters are already known to be digits, so toInt cannot fail here, and leading
    // zeros such as "1-007" are accepted.
    return s.mid(2).toInt() <= highest[s[0].unicode() - u'1'];
}

bool word(const QString& s, int maxLength, bool allowHash) {
    if (!lengthIn(s, 1, maxLength))
        return false;
    for (QChar c : s) {
        // The space and every control code are refused here, unlike profileText, which refuses
        // only codes below 0x20 and so lets spaces through.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringView(u"$*~&").contains(c))
            return false;
        if (!allowHash && c == u'#')
            return false;
    }
    return true;
}

bool profileText(const QString& s, int maxLength) {
    // There is no lower bound, so an empty profile text passes.
    if (s.size() > maxLength)
        return false;
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'$' || c == u'~')
            return false;
    }
    return true;
}

bool gameIdentifier(const QString& s) {
    if (!lengthIn(s, 1, 10))
        return false;
    for (QChar c : s) {
        // Only ASCII lower-case letters pass; digits, upper case and Cyrillic fail.
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

// A transfer's identity follows exactly the tournament key rule.
bool requestId(const QString& s) {
    return tournamentKey(s);
}

bool tournamentKey(const QString& s) {
    if (!lengthIn(s, 16, 64))
        return false;
    for (QChar c : s) {
        if (!latinOrDigit(c))
            return false;
    }
    return true;
}

bool ipv4(const QString& s) {
    const QStringList parts = s.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        const auto v = wire::readInteger(p);
        // Besides the value range, a part longer than three characters or with a leading minus is
        // refused, even when readInteger would read it as a value from 0 to 255.
        if (!v || *v < 0 || *v > 255 || p.size() > 3 || p.startsWith(u'-'))
            return false;
    }
    return true;
}

bool entryText(const QString& s, int maxLength) {
    if (!lengthIn(s, 1, maxLength))
        return false;
    for (QChar c : s) {
        // Each character is tested alone as a one-character string, so "#" is the single character
        // added to the Cyrillic-enabled allowed set.
        if (c != u'#' && !allowedText(QString(c), true))
            return false;
    }
    return true;
}

bool chatInfo(const QString& s, int maxLength) {
    QString rest = s;
    // Each ":" and "/" becomes the allowed "_", one character for one, so the length tested
    // afterwards equals that of the original text.
    rest.replace(u':', u'_').replace(u'/', u'_');
    return entryText(rest, maxLength);
}

std::optional<qint64> integer(const QString& s, qint64 min, qint64 max) {
    const auto v = wire::readInteger(s);
    // Both bounds are inclusive.
    if (!v || *v < min || *v > max)
        return std::nullopt;
    return v;
}

std::optional<double> decimal(const QString& s, double min, double max) {
    // The length cap of 32 is applied before any parsing.
    if (s.isEmpty() || s.size() > 32)
        return std::nullopt;
    const auto v = wire::readLooseDecimal(s);
    // NaN fails both the < min and > max comparisons, so without isfinite it would pass the range
    // test; the isfinite check refuses NaN and infinities.
    if (!v || !std::isfinite(*v) || *v < min || *v > max)
        return std::nullopt;
    return v;
}

} // namespace talvern::club::check
