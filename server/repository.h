#pragma once
// Storage of the club: one interface, two back ends (SQLite and PostgreSQL,
// see SqlRepository). Every call is one transaction; a failure throws
// StorageError and changes nothing.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace talvern::club {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Member {
    qint64 id = 0;
    QString nick, pwHash, city, country1, country2, sex, email, dater, r01, r02, r03;
    qint64 balance = 0, r05 = 0, r06 = 0;
};

// Statistics of one member in one game (the game identifier, e.g. "lotav").
struct GameStats {
    double rating = 0;
    qint64 best = 0, kon = 0, win = 0, won = 0, nih = 0, sco = 0;
    qint64 konL = 0, winL = 0, wonL = 0, nihL = 0, scoL = 0, r1 = 0;
    QString r2 = QStringLiteral("#");
};

// The last game for the global rating a member began: when, whether its
// result is still to come, the statistics before its loss was written, and
// the cycles of ten games completed so far with the score of the last one
// (what the member's entries on the club board may claim).
struct RatedGame {
    qint64 beganMs = 0;
    bool open = false;
    GameStats before;
    qint64 cycles = 0, cycleScore = 0;
};

struct StatsState {
    GameStats stored;
    std::optional<RatedGame> rated; // none: no game begun yet
};

struct TopMember {
    qint64 place = 0;
    QString nick, city, country1, country2, sex;
    double rating = 0;
};

constexpr int ProfileTexts = 14; // in wire order: website before skype

struct TourAccount {
    QString nick, keyHash, country, city, sex, email, date1;
    double rating = 1000;
    qint64 sessions = 0;
    QString date2;
    qint64 r13 = 0, r14 = 0;
    QString r15 = QStringLiteral("#");
    qint64 place = 0; // filled by the top ten only
};

struct GameTable {
    int gid = 25;
    QString nick;
    double rating = 0;
    QString ip;
    int port = 0;
};

struct BoardEntry {
    qint64 id = 0;
    int board = 0;
    qint64 score = 0;
    QString nick, country, city, r07, r08, r09, r10;
    qint64 place = 0;
    qint64 award = 0; // Fyns the club granted for a member's entry
};

struct WorldStats {
    qint64 starts = 0, uniqueStarts = 0, likes = 0;
    QString lastLike;
    std::array<qint64, 12> counters{};
};

// Mismatch: the request identity was used before for another recipient or amount.
enum class TransferOutcome { Done, UnknownRecipient, NotEnough, Mismatch };

// One key's failure count (log-in failures, rate limits), times in
// milliseconds since the epoch; the count may be dropped from `forgetAt` on.
struct FailureCount {
    int failures = 0;
    qint64 last = 0, lockedUntil = 0, leakFrom = 0, forgetAt = 0;
};
using CountChange = std::function<FailureCount(const std::optional<FailureCount>&)>;

// The database time of the requests run on the calling thread since the last
// call, in seconds (waiting for a connection included).
double takeDatabaseSeconds();

class Repository {
public:
    virtual ~Repository() = default;

    virtual bool healthy() = 0;
    // Several server processes may serve this database at once (PostgreSQL):
    // what they must count together is then counted here (see readCount).
    virtual bool sharedByProcesses() const = 0;

    // Members. createMember returns false when the nickname is taken.
    virtual bool createMember(const Member& m) = 0;
    virtual std::optional<Member> findMember(const QString& nick) = 0;
    virtual qint64 countMembers() = 0;
    virtual GameStats readStats(qint64 memberId, const QString& game) = 0;
    // The statistics with the last game for the global rating begun.
    virtual StatsState readStatsState(qint64 memberId, const QString& game) = 0;
    // Stores `next` and `game` only while the stored counters are still those
    // of `seen` (read with readStatsState); false when they changed meanwhile.
    virtual bool writeStats(qint64 memberId, const QString& game, const GameStats& seen,
                            const GameStats& next, const RatedGame& rated) = 0;
    virtual qint64 placeOfRating(const QString& game, double rating) = 0;
    virtual QList<TopMember> topMembers(const QString& game, int limit) = 0;
    virtual std::optional<QStringList> readProfile(const QString& nick) = 0;
    virtual void writeProfile(qint64 memberId, const QStringList& texts) = 0;
    // With a request identity (not empty) the outcome and the balance are kept
    // under it: the same identity again answers them and moves nothing.
    virtual TransferOutcome transfer(qint64 fromId, const QString& toNick, qint64 amount,
                                     qint64* newBalance, const QString& requestId = {}) = 0;
    virtual qint64 totalBalance() = 0;

    // World online tournament accounts and open tables.
    virtual bool registerAccount(const TourAccount& a) = 0;
    virtual std::optional<TourAccount> findAccount(const QString& nick) = 0;
    // Stores the rating only when one game explains it: one more game
    // (sessions the stored count plus one, no sooner than `minGameMs` after
    // the last one began) with a loss charged in advance, within the stored
    // rating's K (plus one for rounding halves to even); or, once per game,
    // that game's result in place of its loss, at most K above the rating
    // before the game. False when refused or unknown. Only for the account
    // whose key has the digest `keyHash`.
    virtual bool updateRating(const QString& nick, const QString& keyHash, double rating,
                              qint64 sessions, const QString& date2, qint64 now,
                              qint64 minGameMs) = 0;
    virtual qint64 placeOfAccount(const QString& nick) = 0;
    virtual QList<TourAccount> topAccounts(int limit) = 0;
    virtual qint64 countAccounts() = 0;
    // Tables opened before `expiredBefore` are deleted; lists leave out those
    // opened before `notBefore`.
    virtual void publishTable(const GameTable& t, qint64 now, qint64 expiredBefore) = 0;
    virtual QList<GameTable> listTables(int gid, qint64 notBefore, int limit) = 0;
    virtual void removeTable(const QString& nick) = 0;

    // Record board. addEntry returns the stored entry with its place; for a
    // message board (numbered) the score becomes the board's next number and
    // only the newest `keep` messages stay; a score board keeps its best
    // `keep` entries, trimmed now and then (the place counts at most `keep`
    // entries ahead, so an entry below them gets place keep + 1). A member's entry (memberId set)
    // is taken only while the member has more cycles completed by finished games (RatedGame
    // cycles of `game`) than entries on the board, and only with the score of the last completed
    // cycle; otherwise nothing is written and the place is 0. A
    // positive award for the place is added to the member's balance in the same transaction.
    struct AwardRule {
        qint64 memberId = 0;    // 0: no member, no award
        qint64 firstPlace = 0;  // for place 1
        qint64 topTenPlace = 0; // for places 2 to 10
        QString game;           // the statistics that count the cycles
        int cycleGames = 10;
    };
    virtual BoardEntry addEntry(const BoardEntry& e, bool numbered, int keep,
                                const AwardRule& award) = 0;
    virtual QList<BoardEntry> readBoard(int board, int limit) = 0;
    virtual QList<BoardEntry> readOwnEntries(int board, const QString& nick, const QString& city,
                                             int limit) = 0;
    virtual qint64 countEntries(int board) = 0;

    // World statistics per game kind.
    virtual void reportStart(int gid, bool unique) = 0;
    virtual void reportLike(int gid, const QString& nick) = 0;
    virtual void reportGame(int gid, const std::array<qint64, 12>& counters) = 0;
    virtual WorldStats readWorld(int gid) = 0;

    // Counts shared by every server process on this database, by table name
    // and key. changeCount runs `change` on the stored count (absent:
    // nullopt) while no other process can change it, and stores the result;
    // counts past their forgetAt are dropped now and then.
    virtual std::optional<FailureCount> readCount(const QString& table, const QString& key) = 0;
    virtual void changeCount(const QString& table, const QString& key, qint64 now,
                             const CountChange& change) = 0;
    virtual void forgetCount(const QString& table, const QString& key) = 0;
    // The counts of a table still locked at `now` (at most `limit`, those
    // locked longest first): what a process counting in memory takes over
    // from the one before it.
    virtual QList<std::pair<QString, FailureCount>> lockedCounts(const QString& table, qint64 now,
                                                                 int limit) = 0;
    // The addresses an account logged in from lately (the newest `keep`).
    virtual bool knownAddress(const QString& account, const QString& address) = 0;
    virtual void rememberAddress(const QString& account, const QString& address, qint64 now,
                                 int keep) = 0;
};

} // namespace talvern::club
