/*
 * Reads club board replies into entry records and turns entry texts to and from their single-word
 * wire form. readBoardReply cuts the reply into dollar records, and readRecord fills one entry per
 * record, in order.
 */
#include "recordboard.h"

#include "core/replycheck.h"
#include "core/textcheck.h"
#include "core/wire.h"

namespace talvern::recordboard {

QList<TFynRecord> emptyEntries(int board) {
    TFynRecord empty;
    empty.GID = board;
    return QList<TFynRecord>(EntriesPerReply, empty);
}

namespace {

// Fills e from the fields of one record; false on an unreadable number.
bool readRecord(const QStringList& f, TFynRecord& e) {
    // Field 1 is the place and field 3 the score; field 0 and field 2 are not read.
    const auto place = wire::readInteger(f.value(1));
    if (!place)
        return false;
    e.Place = *place;
    const auto score = wire::readInteger(f.value(3));
    if (!score)
        return false;
    // An entry whose nickname, country or texts break the field rules is
    // dropped: it stays empty.
    const QString nick = f.value(4, QStringLiteral("#"));
    // A rejected entry returns true, so the reading goes on, but the entry keeps its Place while
    // staying empty.
    if (nick != QLatin1String("#") &&
        (!replycheck::nickname(nick) ||
         !(replycheck::countryCode(f.value(5)) || f.value(5) == QLatin1String("#"))))
        return true;
    // Fields 6 to 10 must each pass the plain-text check with a limit of 100.
    for (int i = 6; i < f.size() && i < 11; ++i)
        if (!replycheck::plainText(f[i], 100))
            return true;
    e.Score = *score;
    // Fields 4 to 10 fill these members in order; a shorter record leaves the rest at "#" (R10 at
    // "#*").
    QString* texts[] = {&e.Nick, &e.Country, &e.City, &e.R07, &e.R08, &e.R09, &e.R10};
    for (int i = 0; i < 7; ++i)
        if (4 + i < f.size())
            *texts[i] = f[4 + i];
    return true;
}

} // namespace

bool readBoardReply(const QString& reply, QList<TFynRecord>& entries) {
    const QStringList records = wire::dollarRecords(reply, EntriesPerReply);
    // Records beyond the number of entries given are ignored.
    for (int n = 0; n < records.size() && n < entries.size(); ++n)
        if (!readRecord(wire::splitFields(records[n]), entries[n]))
            return false;
    return true;
}

QString entryWord(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (!isAllowedTextChar(c))
            c = u'_';
    return out;
}

QString shownText(const QString& word) {
    QString out = word;
    return out.replace(u'_', u' ');
}

std::optional<qint64> awardOfEntry(const QString& reply) {
    const qsizetype dollar = reply.indexOf(u'$');
    // The award needs 1 to 9 characters before the first "$". Example: "25$1$" has its dollar at
    // index 2 and gives 25.
    if (dollar <= 0 || dollar > 9)
        return std::nullopt;
    bool ok = false;
    const qint64 award = reply.left(dollar).toLongLong(&ok);
    // The first character must be a digit, even where toLongLong would accept the text.
    if (!ok || award < 0 || !reply.front().isDigit())
        return std::nullopt;
    return award;
}

} // namespace talvern::recordboard
