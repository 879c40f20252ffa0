#pragma once
// The club wire format, shared by the game and the club server: form bodies
// (plain: values over code page 1251 bytes; encoded: names and values over
// UTF-8 bytes) and the readers of the short reply texts.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvern::wire {

// One form field; a request is an ordered list of them.
using FormField = QPair<QString, QString>;
using FormFields = QList<FormField>;

enum class BodyForm { Plain, Encoded };

// Form-url-encodes raw bytes: letters, digits and * - . _ stay, a space
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
QByteArray formEscape(const QByteArray& bytes);

// name=value pairs joined by "&"; plain bodies escape the values over their
// code page 1251 bytes (names stay as they are), encoded bodies escape names
// and values over their UTF-8 bytes. `tail` is appended as it is (some
// requests end with "*" or "&" after the last value).
QByteArray buildBody(const FormFields& fields, BodyForm form, const QByteArray& tail = {});
inline QByteArray buildPlainBody(const FormFields& fields, const QByteArray& tail = {}) {
    return buildBody(fields, BodyForm::Plain, tail);
}
inline QByteArray buildEncodedBody(const FormFields& fields, const QByteArray& tail = {}) {
    return buildBody(fields, BodyForm::Encoded, tail);
}

// A body split into fields, names and values still as raw (unescaped) bytes.
using RawField = QPair<QByteArray, QByteArray>;
using RawFields = QList<RawField>;

// Splits at "&" and "=", turns "+" into a space and "%XY" into its byte.
// Empty pieces (as left by a trailing "&") are skipped. Fails on a piece
// without "=", on a broken "%" escape and on an empty name.
std::optional<RawFields> splitBody(const QByteArray& body);

// Decodes raw bytes as the given form does: code page 1251 (every byte but
// 0x98) or strict UTF-8. Fails on bytes that the code page cannot read.
std::optional<QString> decodeValue(const QByteArray& raw, BodyForm form);

// splitBody then decodeValue on every name and value.
std::optional<FormFields> parseBody(const QByteArray& body, BodyForm form);

// ---- Reply readers -------------------------------------------------------

// The two characters of `marker` next to each other anywhere (case-sensitive).
bool hasMarker(const QString& reply, const QString& marker);

// The text after the first "$" at or after `from` that is not the reply's
// last character, up to the next `endMark`; without an end mark it stops one
// character before the reply's end. `openAt` receives that "$"'s index.
std::optional<QString> dollarPayload(const QString& reply, QChar endMark = u'$', int from = 0,
                                     int* openAt = nullptr);

// Up to `maxRecords` records, each from a "$" to the next "*"; the search for
// the next record goes on from the character after the previous record's "$".
QStringList dollarRecords(const QString& reply, int maxRecords = 10);

// Field 0 is the empty text before the leading separator; the payload's
// first word is field 1; two separators in a row make an empty field.
QStringList splitFields(const QString& payload, QChar separator = u' ');

// The run of digits after the last "$" that is not the reply's last
// character, ending at a non-digit or at the last character (never
// included); -1 when there is no such "$" or the run is empty.
qint64 numberAfterLastDollar(const QString& reply);

// The first character that is not a digit, "-" or a space is the decimal
// separator; an empty text gives 0; an unreadable text gives nullopt.
std::optional<double> readLooseDecimal(const QString& text);

// "0" below 0.00001 in magnitude, otherwise up to 15 significant digits
// with "." and no grouping.
QString writeDecimal(double value);

// After the last "$" that is not the last character, up to the first "#" or
// the end: its second and third characters are "ok".
bool okAfterLastDollar(const QString& reply);

// An integer field: an optional minus sign and decimal digits, nothing else.
std::optional<qint64> readInteger(const QString& text);

} // namespace talvern::wire
