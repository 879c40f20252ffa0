#pragma once
// The repository on Qt SQL: SQLite (one file, WAL, full sync, write
// transactions begun immediately) or PostgreSQL (several server processes may
// share one database). One connection per worker thread, prepared queries
// with bound parameters only. The schema is created and migrated here.
//
// On PostgreSQL the requests run on a pool of `connections` threads, each
// with its own connection: the database sees as many sessions at once as it
// can serve, however many worker threads the server has. A read is one
// statement on its own (its own transaction), so it costs one round trip.
//
// On SQLite all writes go through one writer thread that runs the waiting
// requests one after another, each inside its own savepoint, and commits them
// together: one sync of the log for the group, and every request is answered
// only after that commit (group commit). Another thread copies the log into
// the database file (checkpoints), so that no request waits for that.

#include "repository.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace talvern::club {

enum class Backend { Sqlite, Postgres };

struct DatabaseAddress {
    Backend backend = Backend::Sqlite;
    QString sqlitePath;
    QString host, user, password, name, options;
    int port = 5432;

    // "sqlite:PATH" or "postgresql://user:password@host:port/name?opt=v".
    static std::optional<DatabaseAddress> parse(const QString& text, QString* error);
    QString describe() const; // without the password
};

// Whether opening may create the database: only an explicit --init does, so
// a missing or emptied database never turns silently into a new empty club.
enum class OpenMode { Existing, Create };

class SqlRepository final : public Repository {
public:
    static constexpr int SchemaVersion = 5;
    // SQLite: the log pages past which a commit checkpoints by itself (the
    // checkpoint thread normally keeps the log far shorter).
    static constexpr int BackstopCheckpointPages = 10000;

    // Opens the first connection and migrates the schema; with
    // OpenMode::Create it creates the SQLite file and the schema first.
    // Throws StorageError when an existing database is expected and missing.
    // `connections`: PostgreSQL sessions of this process (0: a default that
    // fits the machine the server runs on). `schemaVersion`: migrate no
    // further than this (an older club, made for the migration test and the
    // scale benchmark's seeding; a server always runs at SchemaVersion).
    SqlRepository(DatabaseAddress address, OpenMode mode, int connections = 0,
                  int schemaVersion = SchemaVersion);
    ~SqlRepository() override;

    int schemaVersion();

    bool healthy() override;
    bool sharedByProcesses() const override { return address_.backend == Backend::Postgres; }
    bool createMember(const Member& m) override;
    std::optional<Member> findMember(const QString& nick) override;
    qint64 countMembers() override;
    GameStats readStats(qint64 memberId, const QString& game) override;
    StatsState readStatsState(qint64 memberId, const QString& game) override;
    bool writeStats(qint64 memberId, const QString& game, const GameStats& seen,
                    const GameStats& next, const RatedGame& rated) override;
    qint64 placeOfRating(const QString& game, double rating) override;
    QList<TopMember> topMembers(const QString& game, int limit) override;
    std::optional<QStringList> readProfile(const QString& nick) override;
    void writeProfile(qint64 memberId, const QStringList& texts) override;
    TransferOutcome transfer(qint64 fromId, const QString& toNick, qint64 amount,
                             qint64* newBalance, const QString& requestId = {}) override;
    qint64 totalBalance() override;

    bool registerAccount(const TourAccount& a) override;
    std::optional<TourAccount> findAccount(const QString& nick) override;
    bool updateRating(const QString& nick, const QString& keyHash, double rating, qint64 sessions,
                      const QString& date2, qint64 now, qint64 minGameMs) override;
    qint64 placeOfAccount(const QString& nick) override;
    QList<TourAccount> topAccounts(int limit) override;
    qint64 countAccounts() override;
    void publishTable(const GameTable& t, qint64 now, qint64 expiredBefore) override;
    QList<GameTable> listTables(int gid, qint64 notBefore, int limit) override;
    void removeTable(const QString& nick) override;

    BoardEntry addEntry(const BoardEntry& e, bool numbered, int keep,
                        const AwardRule& award) override;
    QList<BoardEntry> readBoard(int board, int limit) override;
    QList<BoardEntry> readOwnEntries(int board, const QString& nick, const QString& city,
                                     int limit) override;
    qint64 countEntries(int board) override;

    void reportStart(int gid, bool unique) override;
    void reportLike(int gid, const QString& nick) override;
    void reportGame(int gid, const std::array<qint64, 12>& counters) override;
    WorldStats readWorld(int gid) override;

    std::optional<FailureCount> readCount(const QString& table, const QString& key) override;
    void changeCount(const QString& table, const QString& key, qint64 now,
                     const CountChange& change) override;
    void forgetCount(const QString& table, const QString& key) override;
    QList<std::pair<QString, FailureCount>> lockedCounts(const QString& table, qint64 now,
                                                         int limit) override;
    bool knownAddress(const QString& account, const QString& address) override;
    void rememberAddress(const QString& account, const QString& address, qint64 now,
                         int keep) override;

    // The PostgreSQL sessions a process opens by default.
    static int defaultConnections();

    class Connection; // one per worker thread

private:
    // Count: a write of the shared counts, which need not wait for the disk
    // (PostgreSQL: committed on its own without waiting for the log flush).
    // Numbered: a write that takes the next number of a shared counter.
    enum class Access { Read, Write, Count, Numbered };

    // This thread's connection; `counts`: the one for the shared counts.
    Connection& connection(bool counts = false);
    void dropConnection(bool counts = false);
    void migrate(OpenMode mode, int target);
    // SQLite: the file at the configured path is still the one opened at
    // start (not removed or replaced under the server).
    bool sameSqliteFile() const;
    void inTransaction(Access access, const std::function<void(Connection&)>& work);
    // Runs `work` on this thread's own connection.
    void onOwnConnection(Access access, const std::function<void(Connection&)>& work);
    void readAlone(const std::function<void(Connection&)>& work, bool counts = false);
    Connection& begin();
    struct GroupJob {
        const std::function<void(Connection&)>& work;
        std::exception_ptr* error;
    };
    void writeGroup(const std::vector<GroupJob>& jobs);
    static bool compareAndSet(Connection& c, const QString& table, const QString& key,
                              const FailureCount& after, const std::optional<FailureCount>& before);
    // PostgreSQL: the counts this process wrote last, per table and key. The
    // next change of a key tries them as the stored count without reading it
    // first; when another process changed it meanwhile, the write finds no
    // match and the count is read.
    std::optional<FailureCount> rememberedCount(const QString& id);
    void rememberCount(const QString& id, const std::optional<FailureCount>& count);
    std::mutex countsMutex_;
    QHash<QString, FailureCount> rememberedCounts_;

    class Writer;       // SQLite: one thread commits the writes of many requests together
    class Checkpointer; // SQLite: copies the log into the database file beside the writer
    std::unique_ptr<Writer> writer_;
    // PostgreSQL: messages of numbered boards gathered per board.
    struct MessageRound {
        std::vector<BoardEntry*> entries; // of the waiting callers
        std::exception_ptr error;
        bool done = false;
    };
    BoardEntry addMessageTogether(const BoardEntry& in, int keep);
    std::mutex messagesMutex_;
    std::condition_variable messageRoundDone_;
    QHash<int, std::shared_ptr<MessageRound>> gatheringMessages_;
    QSet<int> sendingMessages_;

    class Pool; // PostgreSQL: threads that own the connections
    std::unique_ptr<Pool> pool_;
    std::atomic<unsigned> countChanges_{0};
    DatabaseAddress address_;
    std::optional<std::pair<quint64, quint64>> sqliteIdentity_; // device, inode
    QString connectionPrefix_;
    OpenMode openMode_ = OpenMode::Existing; // of the connections opened from now on
    static std::atomic<int> instances_;
};

} // namespace talvern::club
