#pragma once
// The catalog of club requests, shared by the club server (which recognises a
// request by the set of its field names), the game's club client (which
// builds the bodies), the server tests and the load benchmark. One entry per
// request: its page, its body form, its fields in the order the game sends
// them, the fixed tail some bodies end with, the values of the marker fields
// that tell requests apart, and how the game reads the reply.

#include "core/wire.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvern::clubrequests {

// The game identifier that statistics fields carry in front of their names
// ("lotavrating=").
constexpr const char* GameIdentifier = "lotav";

enum class Page { Account, Stat, TopTen };

// The page's path (core/clubpaths.h).
const char* pagePath(Page page);

enum class Request {
    // Account page.
    CreateMember,
    ReadMember,
    CountMembers,
    ReadStats,
    WriteStats,
    PlaceOfRating,
    TopMembers,
    ReadProfile,
    WriteProfile,
    ReadBalance,
    AddToBalance,
    AddToBalanceWithPassword,
    Transfer,
    // The transfer with the request identity the club keeps: the same
    // identity again answers the first result and moves nothing.
    TransferOnce,
    // Statistics page: tables, tournament accounts, world statistics.
    PublishTable,
    ListTables,
    RemoveTable,
    RegisterAccount,
    ReadAccount,
    UpdateRating,
    ReadPlace,
    TopAccounts,
    CountAccounts,
    ReadWorld,
    ReportStart,
    ReportLike,
    ReportGame,
    // Record board page.
    ReadBoard,
    ReadOwnEntries,
    CountEntries,
    WriteEntry,
    WriteMemberEntry, // a club game's entry, with the member's password
};

// How the game reads the reply (the readers are in core/wire.h).
enum class ReplyKind {
    Marker,          // hasMarker: "ok", "no", "is"
    Payload,         // "no" or dollarPayload split into fields
    Records,         // dollarRecords, each split into fields
    Number,          // numberAfterLastDollar
    DollarOk,        // okAfterLastDollar
    MarkerAndNumber, // "ok" or "no", then numberAfterLastDollar (balance or reason)
};

struct Field {
    QString name;
    QString fixed;        // not null: the value is always this (a marker field)
    bool perGame = false; // the game identifier goes in front of the name
    bool isFixed() const { return !fixed.isNull(); }
};

struct CatalogEntry {
    Request id;
    const char* name; // also the server log's name of the request
    Page page;
    wire::BodyForm form;
    QList<Field> fields; // in the order the game sends them
    QByteArray tail;     // appended after the last value: "", "*" or "&"
    ReplyKind reply;

    bool hasPerGameFields() const;
    // The fields whose values a caller gives: all but the fixed ones.
    int valueCount() const;
};

const QList<CatalogEntry>& catalog();
const CatalogEntry& entry(Request id);
const CatalogEntry* findByName(const QString& name);

// The body of a request: the values of its non-fixed fields in order, the
// fixed values filled in, the game identifier in front of per-game names and
// the tail appended. Refuses (nullopt) a wrong number of values and, for a
// request with per-game fields, an empty game identifier.
std::optional<QByteArray> buildRequestBody(const CatalogEntry& request, const QStringList& values,
                                           const QString& game = QLatin1String(GameIdentifier));

// What a body posted to a page is, as the server sees it: the request whose
// field names are exactly the body's (per-game names with the game identifier
// taken off; one game identifier per body; no name twice), then every value
// decoded in the request's form. The values of marker fields are not checked
// here: a handler that cares checks them.
struct Recognised {
    enum class Outcome { Ok, Unknown, Undecodable };
    Outcome outcome = Outcome::Unknown;
    const CatalogEntry* request = nullptr; // set unless Unknown
    QString game;                          // the identifier in front of per-game names
    QHash<QString, QString> values;        // by catalog field name
};
Recognised recognise(Page page, const QByteArray& body);

} // namespace talvern::clubrequests
