/*
 * Writes and reads the world tournament account file, reads the tournament server's replies and
 * builds ordered value lists from an account or the own table. The file holds ten lines: the game
 * number and six account fields, each enciphered with the Account key word, two filler lines, and
 * a checksum over the first nine lines joined without their line ends. Reply readers take fields
 * through the wire helpers and drop any record whose fields break the replycheck rules.
 */
#include "touraccount.h"

#include "core/cp1251.h"
#include "core/replycheck.h"
#include "core/textcipher.h"
#include "core/wire.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>

namespace talvern::tour {

namespace {

constexpr int kLines = 10;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kFiller = QByteArrayLiteral("###");

QByteArray enciphered(const QString& text) {
    return EncipherText(toCp1251(text), keywords::Account);
}

QString deciphered(const QByteArray& line) {
    return fromCp1251(DecipherText(line, keywords::Account));
}

QList<QByteArray> firstNineLines(const TFynTour& a) {
    return {enciphered(QString::number(kGameKindNumber)),
            enciphered(a.Nick),
            enciphered(a.Country),
            enciphered(a.City),
            enciphered(a.Email),
            enciphered(a.Sex.left(1)),
            enciphered(a.Key),
            kFiller,
            kFiller};
}

QByteArray joined(const QList<QByteArray>& lines) {
    QByteArray all;
    for (const QByteArray& l : lines)
        all += l;
    return all;
}

} // namespace

qint32 accountChecksum(const QByteArray& joinedLines) {
    quint32 x = 0;
    for (qsizetype i = 0; i < joinedLines.size(); ++i) {
        const quint32 b = static_cast<unsigned char>(joinedLines[i]);
        const int shift = static_cast<int>(i % 32);
        // Each byte is rotated left by its position modulo 32; a shift of 0 is handled apart
        // because b >> 32 on a 32-bit value is undefined. The byte at position 33 is rotated by 1.
        x ^= shift == 0 ? b : (b << shift) | (b >> (32 - shift));
    }
    return static_cast<qint32>(x);
}

QByteArray accountFileBytes(const TFynTour& account) {
    const QList<QByteArray> lines = firstNineLines(account);
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + kCrLf;
    // The sum leaves out CR LF, so the reader, which chops line ends before summing, gets the same
    // value.
    out += QByteArray::number(accountChecksum(joined(lines))) + kCrLf;
    return out;
}

std::optional<TFynTour> readAccountFile(const QByteArray& bytes) {
    if (bytes.size() > kMaxAccountFileBytes)
        return std::nullopt;
    QList<QByteArray> lines = bytes.split('\n');
    // A file closed by CR LF splits into 11 pieces, the last one empty; anything after the tenth
    // line is ignored.
    if (lines.size() < kLines)
        return std::nullopt;
    lines = lines.mid(0, kLines);
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    bool number = false;
    // The sum is signed, so a line such as "-12345" is a valid value; blanks around it are
    // tolerated.
    const qint32 stored = lines[9].trimmed().toInt(&number);
    if (!number || stored != accountChecksum(joined(lines.mid(0, 9))))
        return std::nullopt;
    if (deciphered(lines[0]) != QString::number(kGameKindNumber))
        return std::nullopt;
    TFynTour a;
    a.GID = kGameKindNumber;
    QString* fields[] = {&a.Nick, &a.Country, &a.City, &a.Email, &a.Sex, &a.Key};
    for (int i = 0; i < 6; ++i)
        if (!lines[i + 1].isEmpty())
            *fields[i] = deciphered(lines[i + 1]);
    a.Sex = a.Sex.left(1);
    return a;
}

QString newAccountKey() {
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString key;
    for (int i = 0; i < kKeyLength; ++i)
        key += QLatin1Char(kSymbols[QRandomGenerator::system()->bounded(62)]);
    return key;
}

QString today() {
    // "MM" is the month; "mm" would be minutes.
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Nick and city may light yellow with Cyrillic letters, but the e-mail address must be green.
bool mayCreate(const QString& nick, const QString& city, const QString& email) {
    return textLamp(nick, TextKind::Nick) != Lamp::Red &&
           textLamp(city, TextKind::City) != Lamp::Red &&
           textLamp(email, TextKind::EMail) == Lamp::Green;
}

AccountRead applyAccountReply(bool exchangeOk, const QString& reply, TFynTour& account) {
    if (!exchangeOk)
        return AccountRead::NoAnswer;
    // Without both markers the reply is unknown; with them, too few fields or an unreadable number
    // count as no answer.
    if (!reply.contains(u'$') || !reply.contains(u'*'))
        return AccountRead::Unknown;
    const std::optional<QString> payload = wire::dollarPayload(reply, u'*');
    const QStringList f = wire::splitFields(payload.value_or(QString()));
    if (f.size() < 8)
        return AccountRead::NoAnswer;
    const auto rating = wire::readLooseDecimal(f[2]);
    const auto sessions = wire::readInteger(f[3]);
    const auto r13 = wire::readInteger(f[5]);
    const auto r14 = wire::readInteger(f[6]);
    // All four numbers are checked before any field is assigned, so a failed reply leaves the
    // account unchanged; f[0] is never read.
    if (!rating || !sessions || !r13 || !r14)
        return AccountRead::NoAnswer;
    account.Date1 = f[1];
    account.Rating = *rating;
    account.Sessions = *sessions;
    account.Date2 = f[4];
    account.R13 = *r13;
    account.R14 = *r14;
    account.R15 = f[7];
    return AccountRead::Valid;
}

TableList readTableList(bool exchangeOk, const QString& reply) {
    TableList list;
    if (!exchangeOk)
        return list;
    const QStringList records = wire::dollarRecords(reply, kTableCount);
    for (int i = 0; i < records.size(); ++i) {
        const QStringList f = wire::splitFields(records[i]);
        const auto port = wire::readInteger(f.value(5));
        // A record without a readable port ends the reading with ok still false; tables filled
        // before it stay filled.
        if (!port)
            return list;
        const QString nick = f.value(2, QStringLiteral("#"));
        const auto rating = wire::readLooseDecimal(f.value(3));
        // A table that breaks the field rules stays empty: its address is
        // never connected to.
        if (nick == QLatin1String("#") || !replycheck::nickname(nick) || !rating ||
            !replycheck::ipv4(f.value(4)) || !replycheck::port(*port))
            continue;
        // The table index follows the record index, so a dropped record leaves an empty table at
        // its place.
        TFynTable& t = list.tables[i];
        t.Nick = nick;
        t.Rating = *rating;
        t.Ip = f.value(4);
        t.Port = static_cast<int>(*port);
    }
    list.ok = true;
    return list;
}

QList<TFynTour> readTopAccounts(const QString& reply) {
    // Every place starts as "#" with rating 0, so a dropped or missing record shows as a
    // placeholder.
    QList<TFynTour> top(kTableCount);
    for (TFynTour& a : top) {
        a.GID = kGameKindNumber;
        a.Nick = a.Country = a.City = a.Sex = a.Email = a.Key = QStringLiteral("#");
        a.Rating = 0;
    }
    const QStringList records = wire::dollarRecords(reply, kTableCount);
    for (int i = 0; i < records.size(); ++i) {
        const QStringList f = wire::splitFields(records[i]);
        // The country may be the placeholder "#"; the city may be any text of up to 30 characters
        // without control characters.
        if (!replycheck::nickname(f.value(2)) ||
            !(replycheck::countryCode(f.value(3)) || f.value(3) == QLatin1String("#")) ||
            !replycheck::plainText(f.value(4), 30))
            continue; // breaks the field rules: dropped
        TFynTour& a = top[i];
        // Unreadable numbers become 0 here instead of dropping the record.
        a.Place = wire::readInteger(f.value(1)).value_or(0);
        a.Nick = f.value(2, QStringLiteral("#"));
        a.Country = f.value(3, QStringLiteral("#"));
        a.City = f.value(4, QStringLiteral("#"));
        a.Sex = f.value(5, QStringLiteral("#")).left(1);
        a.Rating = wire::readLooseDecimal(f.value(6)).value_or(0);
        a.Sessions = wire::readInteger(f.value(7)).value_or(0);
    }
    return top;
}

QString ratingText(double rating) {
    // Up to 15 significant digits with no trailing zeros: 1523.5 gives "1523.5", 1500.0 gives
    // "1500".
    return QString::number(rating, 'g', 15);
}

QStringList publishValues(const TFynTable& own) {
    return {QString::number(own.GID),
            own.Nick,
            wire::writeDecimal(own.Rating),
            own.Ip,
            QString::number(own.Port),
            own.Key,
            QString::number(own.R1),
            QString::number(own.R2),
            own.R3};
}

QStringList registerValues(const TFynTour& a) {
    // Fourteen values opening with the game number; the rating goes through wire::writeDecimal,
    // not ratingText.
    return {QString::number(kGameKindNumber),
            a.Nick,
            a.Country,
            a.City,
            a.Sex,
            a.Email,
            a.Key,
            a.Date1,
            wire::writeDecimal(a.Rating),
            QString::number(a.Sessions),
            a.Date2,
            QString::number(a.R13),
            QString::number(a.R14),
            a.R15};
}

QStringList ratingValues(const TFynTour& a) {
    // The six values in the order game number, nick, key, rating, sessions, Date2.
    return {QString::number(kGameKindNumber), a.Nick, a.Key, wire::writeDecimal(a.Rating),
            QString::number(a.Sessions),      a.Date2};
}

} // namespace talvern::tour
