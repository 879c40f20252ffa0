/*
 * Builds and reads the club's form bodies and picks values out of short reply texts. Building
 * turns each value into code page 1251 bytes (plain) or UTF-8 bytes (encoded) and escapes them
 * byte by byte. Reading reverses this in two steps: splitBody unescapes the bytes, then
 * decodeValue turns them into text, and a bad escape or an unreadable byte fails the whole body.
 * The readers that look for "$" all refuse a "$" in the reply's last position. No state is kept
 * between calls.
 */
#include "core/wire.h"

#include "core/cp1251.h"

#include <QStringDecoder>

#include <cmath>

namespace talvern::wire {

namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<QByteArray> unescape(QByteArrayView piece) {
    QByteArray out;
    out.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            // A "%" needs two more characters. In "a%4" (size 3) the "%" is at 1 and 1 + 2 >= 3,
            // so the piece fails.
            if (i + 2 >= piece.size())
                return std::nullopt;
            const int hi = hexValue(piece[i + 1]);
            const int lo = hexValue(piece[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // For example "%4A" gives 4 * 16 + 10 = 74.
            out.append(static_cast<char>(hi * 16 + lo));
            // Skips the first hex digit here; the loop's ++i passes the second.
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QByteArray formEscape(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            // For example byte 0xE9 gives "%E9": 0xE9 >> 4 is 14 ("E") and 0xE9 & 15 is 9.
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
    }
    return out;
}

QByteArray buildBody(const FormFields& fields, BodyForm form, const QByteArray& tail) {
    QByteArray body;
    for (const FormField& f : fields) {
        // "&" goes only between fields, so there is no leading separator. An empty list yields
        // just `tail`.
        if (!body.isEmpty())
            body.append('&');
        if (form == BodyForm::Plain) {
            // Plain names are written as their Latin-1 bytes without escaping; only values are
            // escaped.
            body.append(f.first.toLatin1());
            body.append('=');
            body.append(formEscape(toCp1251(f.second)));
        } else {
            body.append(formEscape(f.first.toUtf8()));
            body.append('=');
            body.append(formEscape(f.second.toUtf8()));
        }
    }
    body.append(tail);
    return body;
}

std::optional<RawFields> splitBody(const QByteArray& body) {
    RawFields fields;
    for (const QByteArray& piece : body.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        // A missing "=" (-1) and a leading "=" (empty name) both fail. The first "=" splits the
        // piece, so "a=b=c" gives name "a" and value "b=c".
        if (eq <= 0)
            return std::nullopt;
        auto name = unescape(QByteArrayView(piece).first(eq));
        auto value = unescape(QByteArrayView(piece).sliced(eq + 1));
        if (!name || !value || name->isEmpty())
            return std::nullopt;
        fields.append({*name, *value});
    }
    return fields;
}

std::optional<QString> decodeValue(const QByteArray& raw, BodyForm form) {
    if (form == BodyForm::Plain) {
        // 0x98 is the one byte refused; every other byte goes to fromCp1251.
        if (raw.contains('\x98'))
            return std::nullopt;
        return fromCp1251(raw);
    }
    // Stateless, so each value decodes on its own; a sequence cut off at the value's end shows up
    // through hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(raw);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<FormFields> parseBody(const QByteArray& body, BodyForm form) {
    const auto raw = splitBody(body);
    if (!raw)
        return std::nullopt;
    FormFields fields;
    for (const RawField& r : *raw) {
        auto name = decodeValue(r.first, form);
        auto value = decodeValue(r.second, form);
        if (!name || !value)
            return std::nullopt;
        fields.append({*name, *value});
    }
    return fields;
}

bool hasMarker(const QString& reply, const QString& marker) {
    return reply.contains(marker, Qt::CaseSensitive);
}

std::optional<QString> dollarPayload(const QString& reply, QChar endMark, int from, int* openAt) {
    const int last = reply.size() - 1;
    int open = reply.indexOf(u'$', from);
    // "ab$" fails because its "$" is the last character.
    if (open < 0 || open >= last)
        return std::nullopt;
    if (openAt)
        *openAt = open;
    const int close = reply.indexOf(endMark, open + 1);
    // No end mark: "$abc!" gives mid(1, 4 - 0 - 1) = "abc", dropping the final character.
    if (close < 0)
        return reply.mid(open + 1, last - open - 1);
    return reply.mid(open + 1, close - open - 1);
}

QStringList dollarRecords(const QString& reply, int maxRecords) {
    QStringList records;
    int from = 0;
    while (records.size() < maxRecords) {
        int open = -1;
        auto payload = dollarPayload(reply, u'*', from, &open);
        if (!payload)
            break;
        records.append(*payload);
        // The search goes on after the "$", not after the "*". So in "$a$b*" the first record is
        // "a$b" and the second is "b".
        from = open + 1;
    }
    return records;
}

QStringList splitFields(const QString& payload, QChar separator) {
    QStringList fields;
    QString current;
    // Wrapping makes the leading empty field and flushes the last word: "a b" gives "", "a", "b",
    // and an empty payload gives two empty fields.
    const QString wrapped = separator + payload + separator;
    for (QChar c : wrapped) {
        if (c == separator) {
            fields.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    return fields;
}

qint64 numberAfterLastDollar(const QString& reply) {
    const int last = reply.size() - 1;
    // Starting at last - 1 skips a final "$"; a reply shorter than two characters gives -1.
    const int dollar = last >= 1 ? reply.lastIndexOf(u'$', last - 1) : -1;
    if (dollar < 0)
        return -1;
    qint64 value = 0;
    int digits = 0;
    // i < last keeps the final character out: "x$42!" gives 42, but "x$42" gives 4.
    for (int i = dollar + 1; i < last && isDigit(reply[i]); ++i) {
        // At most 18 digits, so value * 10 cannot overflow qint64; a 19th digit gives -1.
        if (digits >= 18)
            return -1;
        value = value * 10 + (reply[i].unicode() - u'0');
        ++digits;
    }
    return digits > 0 ? value : -1;
}

std::optional<double> readLooseDecimal(const QString& text) {
    QString normal;
    bool separatorSeen = false;
    for (QChar c : text) {
        // Spaces are dropped anywhere: "1 234,5" becomes "1234.5".
        if (c == u' ')
            continue;
        if (isDigit(c) || c == u'-') {
            normal.append(c);
        } else if (!separatorSeen) {
            normal.append(u'.');
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (normal.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString writeDecimal(double value) {
    if (std::fabs(value) < 0.00001)
        return QStringLiteral("0");
    // 1500.25 gives "1500.25"; small magnitudes such as 0.00005 come out in exponent form
    // ("5e-05").
    return QString::number(value, 'g', 15);
}

bool okAfterLastDollar(const QString& reply) {
    const int last = reply.size() - 1;
    const int dollar = last >= 1 ? reply.lastIndexOf(u'$', last - 1) : -1;
    if (dollar < 0)
        return false;
    QString text = reply.mid(dollar + 1);
    const int hash = text.indexOf(u'#');
    if (hash >= 0)
        text.truncate(hash);
    // "x$ ok#" gives text " ok", whose characters 1 and 2 are "ok", so the result is true. "x$ok"
    // gives "ok", which is too short.
    return text.size() >= 3 && text.mid(1, 2) == u"ok";
}

std::optional<qint64> readInteger(const QString& text) {
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    for (int i = 0; i < text.size(); ++i) {
        // The minus sign is allowed only first and not alone: "-5" passes, "-" and "5-" fail.
        // toLongLong still catches 19-digit values beyond the qint64 range.
        if (!isDigit(text[i]) && !(i == 0 && text[i] == u'-' && text.size() > 1))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace talvern::wire
