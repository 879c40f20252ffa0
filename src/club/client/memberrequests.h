#pragma once
// The member requests of the club's account page, each one exchange on the
// run's ClubClient with its result handed to a callback bound to a receiver.
// Every failure, of the exchange or of the reading, comes back as a value:
// nothing throws, and the callers show the messages.

#include "core/clubmember.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace talvern::club {

// A request's result: `ok` false when the exchange failed, the server refused
// or the reply could not be read; `value` then holds the request's defaults.
template <class T> struct Result {
    T value{};
    bool ok = false;
};

template <class T> using Done = std::function<void(const Result<T>&)>;

// 0 created, 1 the nickname is taken, 2 failed.
void createMember(const QUrl& page, const TFynUser& user, QObject* receiver,
                  std::function<void(int)> done);

// Logs in: the account of nick with password pw.
void readMember(const QUrl& page, const QString& nick, const QString& pw, QObject* receiver,
                Done<TFynUser> done);

void countMembers(const QUrl& page, QObject* receiver, Done<qint64> done);

// Regular: the read before and after a game and at log-in; AfterCreation:
// the read right after an account was created. Both read the layout the
// server sends.
enum class StatisticsRead { Regular, AfterCreation };
void readStatistics(const QUrl& page, const QString& nick, const QString& pw, StatisticsRead form,
                    QObject* receiver, Done<TFynGame> done);

void writeStatistics(const QUrl& page, const QString& nick, const QString& pw, const TFynGame& game,
                     QObject* receiver, Done<bool> done);

// The place a rating would take in the members' table; -1 when unknown.
void placeOfRating(const QUrl& page, double rating, QObject* receiver, Done<qint64> done);

// Another member's profile too; ok false (and an empty profile) when the
// member is unknown or the exchange failed.
void readProfile(const QUrl& page, const QString& nick, QObject* receiver, Done<TInfo14> done);

// The member's own profile, with the member's password; "$" and "~" in a
// text travel as spaces.
void writeProfile(const QUrl& page, const QString& nick, const QString& pw, const TInfo14& info,
                  QObject* receiver, Done<bool> done);

void readBalance(const QUrl& page, const QString& nick, QObject* receiver, Done<qint64> done);

// Whether the club knows a member of that nickname (asked with the balance
// read, which names no password): Unknown only when the club said so.
enum class MemberKnown { Known, Unknown, NoAnswer };
void memberKnown(const QUrl& page, const QString& nick, QObject* receiver,
                 std::function<void(MemberKnown)> done);

// Moves amount Fyns from nick to `to` in one request that the server
// performs whole or not at all. The club keeps requestId: the same identity
// sent again answers the first outcome and moves nothing.
void transferFyns(const QUrl& page, const QString& nick, const QString& pw, const QString& to,
                  qint64 amount, const QString& requestId, QObject* receiver,
                  Done<member::TransferAnswer> done);

// Up to ten best-rated members, best first.
void readTopTen(const QUrl& page, QObject* receiver, Done<QList<TFynTop10>> done);

// Where a member's picture lies: the folder address, the nickname
// percent-encoded, ".jpg".
QUrl avatarUrl(const QUrl& folder, const QString& nick);

} // namespace talvern::club
