#pragma once
// Every request of the club's pages, independent of HTTP: a form body comes
// in, the reply text (code page 1251) and a status go out. A request is told
// apart by the exact set of its field names (core/clubrequests.h); each
// request of the catalog has its handler here.

#include "config.h"
#include "repository.h"
#include "security.h"

#include "core/clubrequests.h"
#include "core/wire.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace talvern::club {

using clubrequests::Page;

struct Reply {
    int status = 200;
    QString text;
    const char* kind = "-"; // the request's name, for the log
};

class ClubService {
public:
    ClubService(Repository& repo, const ClubConfig& config);

    Reply handle(Page page, const QByteArray& body, const QString& remoteAddress);

    // Avatars: the upload (multipart fields nick, pw and the file) and the
    // stored file of a nickname, by a name the server derives.
    Reply uploadAvatar(const QString& nick, const QString& password, const QByteArray& file,
                       const QString& remoteAddress);
    std::optional<QString> avatarPath(const QString& nick);

    // UTF-8. host: the request's Host header (may be empty), the base of the
    // addresses handed out when no public_url is set.
    QByteArray pathList(const QString& host = {}) const;

    struct Request {
        QHash<QString, QString> fields;
        QString game; // the game identifier in front of statistics fields
        QString remote;
        QString operator[](const char* name) const { return fields.value(QLatin1String(name)); }
    };
    using Handler = Reply (ClubService::*)(const Request&);
    static Handler handlerFor(clubrequests::Request id);

private:
    using AuthResult = std::variant<Member, Reply>;
    QString publicBase(const QString& host) const;
    bool mayCreateMember(const QString& address);
    bool mayWriteEntry(const QString& address);
    bool mayChat(const QString& address);
    AuthResult authenticate(const Request& r);
    // The member when the password is his (unknown nicknames cost a hash too).
    std::optional<Member> memberWithPassword(const QString& nick, const QString& pw,
                                             const QString& address);
    bool tournamentKeyOk(const QString& nick, const QString& key);

    // Account page.
    Reply createMember(const Request& r);
    Reply readMember(const Request& r);
    Reply countMembers(const Request& r);
    Reply readStats(const Request& r);
    Reply writeStats(const Request& r);
    Reply placeOfRating(const Request& r);
    Reply topMembers(const Request& r);
    Reply readProfile(const Request& r);
    Reply writeProfile(const Request& r);
    Reply readBalance(const Request& r);
    Reply addToBalance(const Request& r);
    Reply transfer(const Request& r);
    // Statistics page: tables, tournament, world statistics.
    Reply publishTable(const Request& r);
    Reply listTables(const Request& r);
    Reply removeTable(const Request& r);
    Reply registerAccount(const Request& r);
    Reply readAccount(const Request& r);
    Reply updateRating(const Request& r);
    Reply readPlace(const Request& r);
    Reply topAccounts(const Request& r);
    Reply countAccounts(const Request& r);
    Reply readWorld(const Request& r);
    Reply reportStart(const Request& r);
    Reply reportLike(const Request& r);
    Reply reportGame(const Request& r);
    // Record board page.
    Reply readBoard(const Request& r);
    Reply readOwnEntries(const Request& r);
    Reply countEntries(const Request& r);
    Reply writeEntry(const Request& r);

    Repository& repo_;
    const ClubConfig& config_;
    PasswordHasher loginHasher_;  // password checks
    PasswordHasher createHasher_; // new members' hashes: apart, so sign-ups never stall log-ins
    std::unique_ptr<LoginGuard> guard_;
    std::unique_ptr<CountTable> creations_;             // new members per address
    std::unique_ptr<CountTable> boardWrites_;           // board entries per address
    std::unique_ptr<CountTable> checks_;                // password checks per account and address
    std::unique_ptr<CountTable> chatLines_, chatShare_; // chat lines per address
    std::unique_ptr<CountTable> gameReports_, launchReports_; // world reports per address
    PasswordProofs proofs_;
};

} // namespace talvern::club
