/*
 * Turns the text replies of the club's account page into member records, and a statistics record
 * into the values a write sends. Most readers first test for a refusal with refused, which ignores
 * the dollar payload. They then take the payload from wire::dollarPayload and read its fields by
 * position. A missing trailing field keeps the record's default, while an unreadable numeric field
 * drops the whole result.
 */
#include "clubmember.h"

#include "core/replycheck.h"
#include "core/wire.h"

namespace talvern {

QStringList TInfo14::texts() const {
    return {Name1, Name2, About,    Telephone, EMailO,  Skype,      WebSite,
            OK,    VK,    Telegram, FaceBook,  Twitter, Instagramm, YouTube};
}

// WebSite comes before Skype here; fromWireTexts reads this same order, and profileFields in the
// request catalog names the fields in it.
QStringList TInfo14::wireTexts() const {
    return {Name1, Name2, About,    Telephone, EMailO,  WebSite,    Skype,
            OK,    VK,    Telegram, FaceBook,  Twitter, Instagramm, YouTube};
}

TInfo14 TInfo14::fromWireTexts(const QStringList& t) {
    TInfo14 i;
    QString* targets[] = {&i.Name1,    &i.Name2,   &i.About,      &i.Telephone, &i.EMailO,
                          &i.WebSite,  &i.Skype,   &i.OK,         &i.VK,        &i.Telegram,
                          &i.FaceBook, &i.Twitter, &i.Instagramm, &i.YouTube};
    // QStringList::value gives an empty string past the end, so a short list leaves the remaining
    // texts empty.
    for (int k = 0; k < 14; ++k)
        *targets[k] = t.value(k);
    return i;
}

namespace member {

namespace {

// The reply with its dollar payload blanked out, so markers are looked for
// only in what surrounds it.
QString outsidePayload(const QString& reply) {
    // open receives the position dollarPayload reports; the characters after it, as many as the
    // payload holds and never past the reply's end, become spaces. Without a payload the reply is
    // searched as it is.
    int open = -1;
    const std::optional<QString> payload = wire::dollarPayload(reply, u'$', 0, &open);
    if (!payload || open < 0)
        return reply;
    QString rest = reply;
    for (int k = open + 1; k <= open + int(payload->size()) && k < rest.size(); ++k)
        rest[k] = u' ';
    return rest;
}

QStringList payloadFields(const QString& reply, QChar separator = u' ') {
    const std::optional<QString> payload = wire::dollarPayload(reply);
    return payload ? wire::splitFields(*payload, separator) : QStringList{};
}

// Reads field `index` into target when the reply has it; false when the
// field is there and is not an integer.
bool readIntegerField(const QStringList& fields, int index, qint64& target) {
    // A field the reply does not have counts as success and leaves target at its default.
    if (index >= fields.size())
        return true;
    const std::optional<qint64> v = wire::readInteger(fields[index]);
    if (!v)
        return false;
    target = *v;
    return true;
}

} // namespace

bool refused(const QString& reply) {
    return wire::hasMarker(outsidePayload(reply), QStringLiteral("no"));
}

int createResult(const QString& reply) {
    // Tested in this order, a reply holding both markers gives 1; one holding neither stays 2.
    int result = 2;
    if (wire::hasMarker(reply, QStringLiteral("ok")))
        result = 0;
    if (wire::hasMarker(reply, QStringLiteral("is")))
        result = 1;
    return result;
}

std::optional<TFynUser> readMemberReply(const QString& reply, const QString& nick,
                                        const QString& pw) {
    TFynUser u;
    u.Nick = nick;
    u.Pw = pw;
    u.City = u.Country1 = u.Country2 = u.EMail = QStringLiteral("#");
    if (refused(reply))
        return std::nullopt;
    // Field 0 is not read. Fields 1 to 3 are the place texts, 4 gives the sex as its first
    // character, 5 to 9 are e-mail, date and R01 to R03, and 10 to 12 are the integers R04 to R06.
    const QStringList f = payloadFields(reply);
    QString* texts[] = {&u.City, &u.Country1, &u.Country2};
    for (int k = 0; k < 3; ++k)
        if (k + 1 < f.size())
            *texts[k] = f[k + 1];
    if (f.size() > 4 && !f[4].isEmpty())
        u.Sex = f[4][0];
    QString* later[] = {&u.EMail, &u.DateR, &u.R01, &u.R02, &u.R03};
    for (int k = 0; k < 5; ++k)
        if (k + 5 < f.size())
            *later[k] = f[k + 5];
    qint64* numbers[] = {&u.R04, &u.R05, &u.R06};
    for (int k = 0; k < 3; ++k)
        if (!readIntegerField(f, k + 10, *numbers[k]))
            return std::nullopt;
    return u;
}

std::optional<TFynGame> readStatisticsReply(const QString& reply, TFynGame* partial) {
    TFynGame g;
    const QStringList f = payloadFields(reply);
    bool ok = true;
    // Field 1 is the rating as a loose decimal; when it is present but unreadable, no counter is
    // read at all.
    if (f.size() > 1) {
        const std::optional<double> rating = wire::readLooseDecimal(f[1]);
        if (rating)
            g.Rating = *rating;
        ok = rating.has_value();
    }
    qint64* counters[] = {&g.Best, &g.Kon,  &g.Win,  &g.Won,  &g.Nih,  &g.Sco,
                          &g.KonL, &g.WinL, &g.WonL, &g.NihL, &g.ScoL, &g.R1};
    // Counters come from fields 2 to 13 in this order, stopping at the first non-integer; those
    // read so far stay in g.
    for (int k = 0; ok && k < 12; ++k)
        ok = readIntegerField(f, k + 2, *counters[k]);
    if (ok && f.size() > 14)
        g.R2 = f[14];
    // partial receives g whether or not reading succeeded, so a caller still sees the fields read
    // before a failure.
    if (partial)
        *partial = g;
    return ok ? std::optional<TFynGame>(g) : std::nullopt;
}

QStringList statisticsValues(const TFynGame& g) {
    const auto n = [](qint64 v) { return QString::number(v); };
    // Same order as readStatisticsReply reads and as statisticsFields names the per-game fields.
    return {wire::writeDecimal(g.Rating),
            n(g.Best),
            n(g.Kon),
            n(g.Win),
            n(g.Won),
            n(g.Nih),
            n(g.Sco),
            n(g.KonL),
            n(g.WinL),
            n(g.WonL),
            n(g.NihL),
            n(g.ScoL),
            n(g.R1),
            g.R2};
}

TInfo14 readProfileReply(const QString& reply) {
    if (refused(reply))
        return {};
    // The payload is split on "~" and its first field dropped; the rest are in wire order.
    const QStringList f = payloadFields(reply, u'~');
    return TInfo14::fromWireTexts(f.mid(1));
}

QString profileText(const QString& text) {
    QString out = text;
    out.replace(u'$', u' ').replace(u'~', u' ');
    return out;
}

std::optional<qint64> readBalanceReply(const QString& reply) {
    if (refused(reply))
        return std::nullopt;
    const std::optional<QString> payload = wire::dollarPayload(reply);
    // The whole payload must be one integer; anything else gives nothing.
    return payload ? wire::readInteger(*payload) : std::nullopt;
}

QList<TFynTop10> readTopTenReply(const QString& reply) {
    QList<TFynTop10> out;
    for (const QString& record : wire::dollarRecords(reply, 10)) {
        const QStringList f = wire::splitFields(record);
        TFynTop10 t;
        t.Nick = f.value(2);
        t.City = f.value(3);
        // With more than five fields the country is field 5, otherwise field 4; missing fields
        // read as empty and an empty sex field keeps "M".
        t.Country = f.size() > 5 ? f.value(5) : f.value(4);
        if (!f.value(6).isEmpty())
            t.Sex = f[6][0];
        const auto rating = wire::readLooseDecimal(f.value(7));
        // A record that breaks the field rules is dropped.
        if (!replycheck::nickname(t.Nick) || !replycheck::plainText(t.City, 30) ||
            !replycheck::countryCode(t.Country) || !rating)
            continue;
        t.Rating = *rating;
        out << t;
    }
    return out;
}

TransferAnswer readTransferReply(const QString& reply) {
    TransferAnswer a;
    const qint64 number = wire::numberAfterLastDollar(reply);
    if (number < 0)
        return a;
    // Only the first two characters are tested for a marker. A "no" whose number is 1 to 4 maps
    // onto the enum value of that number, e.g. 3 gives NotEnough; other numbers stay Unread.
    if (wire::hasMarker(reply.left(2), QStringLiteral("ok"))) {
        a.code = TransferAnswer::Done;
        a.balance = number;
    } else if (wire::hasMarker(reply.left(2), QStringLiteral("no")) && number >= 1 && number <= 4) {
        a.code = TransferAnswer::Code(number);
    }
    return a;
}

} // namespace member
} // namespace talvern
