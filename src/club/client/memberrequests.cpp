/*
 * Carries out the member requests, each one exchange on the run's ClubClient, its reply read by
 * the member parsers into a Result or a code for the callback. Three helpers share the reading:
 * send hands the reply on as it came, sendMarked succeeds only when the reply carries an "ok"
 * marker, and sendNumber reads the number after the last dollar sign, a negative one meaning
 * failure. Some readers still hand back a usable value on failure: readMember the account as sent,
 * readBalance 0, createMember the code 2.
 */
#include "memberrequests.h"

#include "clubclient.h"

#include "core/wire.h"

namespace talvern::club {

using clubrequests::Request;

namespace {

void send(const QUrl& page, Request request, const QStringList& values, QObject* receiver,
          ClubCallback callback) {
    // Every request goes through the one client of the run, so requests to one page wait behind
    // one another in the order they were asked for.
    ClubClient::instance().send(page, request, values, receiver, std::move(callback));
}

// A request whose reply says "ok" when done.
void sendMarked(const QUrl& page, Request request, const QStringList& values, QObject* receiver,
                Done<bool> done) {
    send(page, request, values, receiver, [done](const ClubReply& r) {
        // An exchange that succeeds is not enough: a reply without the "ok" marker also counts as
        // a failure.
        const bool ok = r.ok && wire::hasMarker(r.text, QStringLiteral("ok"));
        done(Result<bool>{ok, ok});
    });
}

// A request whose reply is a number after a dollar sign.
void sendNumber(const QUrl& page, Request request, const QStringList& values, QObject* receiver,
                Done<qint64> done) {
    send(page, request, values, receiver, [done](const ClubReply& r) {
        // A failed exchange gives -1, and any negative number makes ok false.
        const qint64 n = r.ok ? wire::numberAfterLastDollar(r.text) : -1;
        done(Result<qint64>{n, n >= 0});
    });
}

QString number(qint64 n) {
    return QString::number(n);
}

} // namespace

void createMember(const QUrl& page, const TFynUser& u, QObject* receiver,
                  std::function<void(int)> done) {
    // The values in the catalog's order: Sex, a single character, goes as a one-character string,
    // and R04 to R06 as decimal text.
    const QStringList values{u.Nick,         u.Pw,          u.City,        u.Country1,   u.Country2,
                             QString(u.Sex), u.EMail,       u.DateR,       u.R01,        u.R02,
                             u.R03,          number(u.R04), number(u.R05), number(u.R06)};
    send(page, Request::CreateMember, values, receiver,
         [done](const ClubReply& r) { done(r.ok ? member::createResult(r.text) : 2); });
}

void readMember(const QUrl& page, const QString& nick, const QString& pw, QObject* receiver,
                Done<TFynUser> done) {
    send(page, Request::ReadMember, {nick, pw}, receiver, [done, nick, pw](const ClubReply& r) {
        const auto user = r.ok ? member::readMemberReply(r.text, nick, pw) : std::nullopt;
        Result<TFynUser> out;
        out.ok = user.has_value();
        // A failed log-in still hands back the account as sent.
        out.value = user ? *user : member::readMemberReply(QString(), nick, pw).value();
        done(out);
    });
}

void countMembers(const QUrl& page, QObject* receiver, Done<qint64> done) {
    sendNumber(page, Request::CountMembers, {}, receiver, std::move(done));
}

void readStatistics(const QUrl& page, const QString& nick, const QString& pw, StatisticsRead,
                    QObject* receiver, Done<TFynGame> done) {
    send(page, Request::ReadStats, {nick, pw}, receiver, [done](const ClubReply& r) {
        Result<TFynGame> out;
        if (r.ok) {
            // The reply is read straight into out.value; ok follows only whether the reader gave
            // back a value.
            const auto game = member::readStatisticsReply(r.text, &out.value);
            out.ok = game.has_value();
        }
        done(out);
    });
}

void writeStatistics(const QUrl& page, const QString& nick, const QString& pw, const TFynGame& g,
                     QObject* receiver, Done<bool> done) {
    // The nickname and password lead, followed by the statistics values in the catalog's order.
    sendMarked(page, Request::WriteStats, QStringList{nick, pw} + member::statisticsValues(g),
               receiver, std::move(done));
}

void placeOfRating(const QUrl& page, double rating, QObject* receiver, Done<qint64> done) {
    sendNumber(page, Request::PlaceOfRating, {wire::writeDecimal(rating)}, receiver,
               std::move(done));
}

void readProfile(const QUrl& page, const QString& nick, QObject* receiver, Done<TInfo14> done) {
    send(page, Request::ReadProfile, {nick}, receiver, [done](const ClubReply& r) {
        Result<TInfo14> out;
        // A refusal in the reply is a failure even when the exchange succeeded; the profile is
        // read only otherwise, so out.value stays default on failure.
        out.ok = r.ok && !member::refused(r.text);
        if (out.ok)
            out.value = member::readProfileReply(r.text);
        done(out);
    });
}

void writeProfile(const QUrl& page, const QString& nick, const QString& pw, const TInfo14& info,
                  QObject* receiver, Done<bool> done) {
    QStringList values{nick, pw};
    // Each profile text passes through member::profileText before it goes out.
    for (const QString& text : info.wireTexts())
        values << member::profileText(text);
    sendMarked(page, Request::WriteProfile, values, receiver, std::move(done));
}

void readBalance(const QUrl& page, const QString& nick, QObject* receiver, Done<qint64> done) {
    send(page, Request::ReadBalance, {nick}, receiver, [done](const ClubReply& r) {
        const auto balance = r.ok ? member::readBalanceReply(r.text) : std::nullopt;
        // An unreadable balance comes back as 0 with ok false, so a caller must check ok before
        // trusting the 0.
        done(Result<qint64>{balance.value_or(0), balance.has_value()});
    });
}

void memberKnown(const QUrl& page, const QString& nick, QObject* receiver,
                 std::function<void(MemberKnown)> done) {
    send(page, Request::ReadBalance, {nick}, receiver, [done](const ClubReply& r) {
        // A refusal means the club does not know the nickname; a readable balance means it does;
        // anything else, a failed exchange included, is NoAnswer, so a network failure is never
        // taken for an unknown member.
        if (r.ok && member::refused(r.text))
            return done(MemberKnown::Unknown);
        const bool known = r.ok && member::readBalanceReply(r.text).has_value();
        done(known ? MemberKnown::Known : MemberKnown::NoAnswer);
    });
}

void transferFyns(const QUrl& page, const QString& nick, const QString& pw, const QString& to,
                  qint64 amount, const QString& requestId, QObject* receiver,
                  Done<member::TransferAnswer> done) {
    // TransferOnce is a member write, so ClubClient gives it the longer write time limit and no
    // read time-out.
    send(page, Request::TransferOnce, {nick, pw, to, number(amount), requestId}, receiver,
         [done](const ClubReply& r) {
             member::TransferAnswer a =
                 r.ok ? member::readTransferReply(r.text) : member::TransferAnswer{};
             // Status 429 overrides whatever was read, even when the exchange failed, so too many
             // attempts is reported apart from other failures.
             if (r.status == 429)
                 a.code = member::TransferAnswer::TooManyAttempts;
             // Only the Done code counts as ok.
             done(Result<member::TransferAnswer>{a, a.code == member::TransferAnswer::Done});
         });
}

void readTopTen(const QUrl& page, QObject* receiver, Done<QList<TFynTop10>> done) {
    send(page, Request::TopMembers, {}, receiver, [done](const ClubReply& r) {
        Result<QList<TFynTop10>> out;
        // Here ok is just the exchange; the list is whatever readTopTenReply finds in the reply.
        out.ok = r.ok;
        if (r.ok)
            out.value = member::readTopTenReply(r.text);
        done(out);
    });
}

QUrl avatarUrl(const QUrl& folder, const QString& nick) {
    QString base = folder.toString(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base += u'/';
    // The nickname is percent-encoded whole, so "a b" becomes "a%20b.jpg" after the folder's "/"
    // and a "/" or "?" in it stays inside the file name; StrictMode makes a malformed result an
    // invalid QUrl.
    return QUrl(base + QString::fromLatin1(QUrl::toPercentEncoding(nick)) + QStringLiteral(".jpg"),
                QUrl::StrictMode);
}

} // namespace talvern::club
