/*
 * Drives the club request catalog both ways. buildRequestBody turns an entry, its free values and
 * a game identifier for per-game field names into a form body, and recognise reads a body on a
 * page back into that entry, its values and the game. The round-trip test needs the two to agree
 * for every entry under two game names. The table tests pin the exact wire bytes and the bodies
 * that recognition must refuse. sampleValue supplies values that stress the escaping.
 */
#include "core/clubrequests.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace talvern;
using namespace talvern::clubrequests;
using Outcome = Recognised::Outcome;

namespace {

// A value for the i-th free field that exercises the escaping of the
// request's form: separators, a space, "+", "%", "*" and letters outside
// ASCII (code page 1251 for plain bodies, beyond it for encoded ones).
QString sampleValue(const CatalogEntry& r, int i) {
    const QString tricky = r.form == wire::BodyForm::Plain ? QString::fromUtf8("Ёж a&b=c+%*")
                                                           : QString::fromUtf8("日本 a&b=c+%*");
    // The index prefix makes every value distinct, so a value recognised under the wrong field
    // fails the comparison at the end of the round trip.
    return QStringLiteral("%1-").arg(i) + tricky;
}

QStringList sampleValues(const CatalogEntry& r) {
    QStringList values;
    // valueCount counts only the fields the caller supplies; fixed fields are filled in by the
    // builder.
    for (int i = 0; i < r.valueCount(); ++i)
        values << sampleValue(r, i);
    return values;
}

} // namespace

// Every request built from the catalog is recognised as itself by the
// server's recognition, with every value (fixed or given) as sent and the
// game identifier taken off the per-game names.
TEST(ClubRequests, EveryEntryRoundTripsThroughRecognition) {
    ASSERT_FALSE(catalog().isEmpty());
    for (const CatalogEntry& r : catalog()) {
        SCOPED_TRACE(r.name);
        // "lotav" is the prefix the wire-byte table shows when no game is passed, and "xgame"
        // checks that any other identifier is both prefixed and stripped again.
        for (const QString& game : {QStringLiteral("lotav"), QStringLiteral("xgame")}) {
            const QStringList values = sampleValues(r);
            const auto body = buildRequestBody(r, values, game);
            ASSERT_TRUE(body.has_value());
            EXPECT_TRUE(body->endsWith(r.tail)) << body->toStdString();
            const Recognised got = recognise(r.page, *body);
            ASSERT_EQ(got.outcome, Outcome::Ok) << body->toStdString();
            EXPECT_EQ(got.request, &r) << got.request->name;
            // A game is reported only for entries with per-game field names; for the rest it stays
            // empty.
            EXPECT_EQ(got.game, r.hasPerGameFields() ? game : QString());
            ASSERT_EQ(got.values.size(), r.fields.size());
            // next walks the supplied values in order and skips fixed fields, whose recognised
            // value must equal their fixed text.
            int next = 0;
            for (const Field& f : r.fields)
                EXPECT_EQ(got.values.value(f.name), f.isFixed() ? f.fixed : values[next++])
                    << f.name.toStdString();
        }
    }
}

// Entries are compared by address, so entry() and findByName() must return the catalog's own
// object, not a copy.
TEST(ClubRequests, NamesAndIdsAreUniqueAndLookUpTheirEntry) {
    QSet<QString> names;
    for (const CatalogEntry& r : catalog()) {
        EXPECT_FALSE(names.contains(r.name)) << r.name;
        names.insert(r.name);
        EXPECT_EQ(&entry(r.id), &r);
        EXPECT_EQ(findByName(r.name), &r);
    }
    EXPECT_EQ(findByName("no-such-request"), nullptr);
}

TEST(ClubRequests, BuilderRefusesWrongValueCountsAndAMissingGame) {
    for (const CatalogEntry& r : catalog()) {
        SCOPED_TRACE(r.name);
        QStringList values = sampleValues(r);
        // One value too many or one too few is refused; mid(1) drops the first.
        EXPECT_FALSE(buildRequestBody(r, values + QStringList{"extra"}).has_value());
        if (!values.isEmpty()) {
            EXPECT_FALSE(buildRequestBody(r, values.mid(1)).has_value());
        }
        // Every field, fixed ones included, is too many unless none is fixed.
        if (r.valueCount() != r.fields.size()) {
            EXPECT_FALSE(buildRequestBody(r, QStringList(r.fields.size(), "0")).has_value());
        }
        // An empty game identifier is refused exactly when the entry has per-game fields.
        EXPECT_EQ(buildRequestBody(r, values, QString()).has_value(), !r.hasPerGameFields());
    }
}

// The bytes on the wire, as the game has always sent them.
TEST(ClubRequests, BodiesAreTheWireBytes) {
    // Spaces become "+" and "#" becomes "%23". The same two letters percent-encode to different
    // bytes depending on the entry's body form. Some bodies end in "&" or "*", and per-game names
    // carry the "lotav" prefix.
    struct Case {
        Request id;
        QStringList values;
        QByteArray body;
    } cases[] = {
        {Request::ReadMember, {"Ann", "pw 1"}, "nick=Ann&pw=pw+1&label0=0"},
        {Request::CountMembers, {}, "label1=0"},
        {Request::ReadStats, {"Ann", "pw"}, "nick=Ann&pw=pw&lotavbest=0"},
        {Request::TopMembers, {}, "lotavkon=0"},
        {Request::PlaceOfRating, {"1.5"}, "lotavrating=1.5"},
        {Request::ReadProfile, {QString::fromUtf8("Ёж")}, "nick=%D0%81%D0%B6&labelinforead=0"},
        {Request::ReadOwnEntries,
         {"25", QString::fromUtf8("Ёж"), "Oslo"},
         "gid=25&nick=%A8%E6&city=Oslo"},
        {Request::ReadAccount, {"25", "Ivan", "K"}, "pid=25&nick=Ivan&keyx=K&"},
        {Request::PublishTable,
         {"25", "Host", "1000", "10.0.0.5", "7001", "K", "0", "0", "#"},
         "vid=25&nick=Host&rating=1000&ip=10.0.0.5&port=7001&keyx=K&R1=0&R2=0&R3=%23*"},
        {Request::ReportStart, {"25", "0"}, "gid=25&stat1=1&stat2=0"},
        {Request::ReportLike, {"25", "Anna"}, "gid=25&stat3=1&stat4=Anna"},
        {Request::Transfer, {"A", "p", "B", "5"}, "nick=A&pw=p&labelfyntransfer=0&to=B&amount=5"},
        {Request::TransferOnce,
         {"A", "p", "B", "5", "0a1b"},
         "nick=A&pw=p&labelfyntransfer=0&to=B&amount=5&rid=0a1b"},
        {Request::WriteMemberEntry,
         {"325", "Ann", "p", "Oslo", "1-001", "50", "M", "4.0", "#", "#"},
         "gid=325&nick=Ann&pw=p&city=Oslo&country=1-001&score=50&R7=M&R8=4.0&R9=%23&R10=%23*"},
    };
    // No game is passed here, so per-game names take the "lotav" prefix.
    for (const Case& c : cases)
        EXPECT_EQ(buildRequestBody(entry(c.id), c.values), c.body) << entry(c.id).name;
}

// Unknown covers extra, repeated or missing fields, a malformed escape, names from two games, a
// per-game name without its game, and a body valid only on another page. Undecodable covers a body
// that matches an entry but whose escaped bytes cannot be turned into text.
TEST(ClubRequests, RecognitionRefusesWhatNoRequestIs) {
    struct Case {
        Page page;
        QByteArray body;
        Outcome outcome;
    } cases[] = {
        {Page::Account, "label1=0&extra=1", Outcome::Unknown},
        {Page::Account, "nick=K&labelinforead=0&nick=K", Outcome::Unknown},
        {Page::Account, "nick=K&pw=p", Outcome::Unknown},
        {Page::Account, "nick=K&pw=%ZZ&label0=0", Outcome::Unknown},
        {Page::Account, "lotavrating=1&xgamebest=0", Outcome::Unknown},
        {Page::Account, "lotavrating=1&lotavrating=2", Outcome::Unknown},
        {Page::Account, "rating=1", Outcome::Unknown}, // a per-game name needs its game
        {Page::Stat, "lotavrating=1", Outcome::Unknown},
        {Page::Stat, "label1=0", Outcome::Unknown},
        {Page::Account, "nick=Keep%E9r&pw=p&label0=0", Outcome::Undecodable},
        {Page::TopTen, "gid=25&nick=A%98b&city=O&country=1&score=1&R7=M&R8=4&R9=%23&R10=%23*",
         Outcome::Undecodable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognise(c.page, c.body).outcome, c.outcome) << c.body.toStdString();
    // The trailing "&" of some bodies and the "*" tail are no part of a value.
    EXPECT_EQ(recognise(Page::Stat, "pid=25&nick=N&keyx=K&").values.value("keyx"), "K");
    // The trailing "&" is optional: the same body without it is recognised too.
    EXPECT_EQ(recognise(Page::Stat, "pid=25&nick=N&keyx=K").outcome, Outcome::Ok);
    // The "*" tail is stripped from the last value, so R10 reads as "b".
    EXPECT_EQ(recognise(Page::TopTen, "gid=2&nick=N&city=C&country=1&score=1&R7=M&R8=4&R9=a&R10=b*")
                  .values.value("R10"),
              "b");
}
