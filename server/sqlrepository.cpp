#include "sqlrepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace talvern::club {

std::atomic<int> SqlRepository::instances_{0};

// ---- Addresses ------------------------------------------------------------

std::optional<DatabaseAddress> DatabaseAddress::parse(const QString& text, QString* error) {
    DatabaseAddress a;
    if (text.startsWith(u"sqlite:")) {
        a.backend = Backend::Sqlite;
        a.sqlitePath = text.mid(7);
        if (a.sqlitePath.isEmpty()) {
            *error = QStringLiteral("sqlite: needs a file path");
            return std::nullopt;
        }
        return a;
    }
    if (text.startsWith(u"postgresql://") || text.startsWith(u"postgres://")) {
        const QUrl url(text);
        if (!url.isValid() || url.path().size() < 2) {
            *error = QStringLiteral("postgresql://user:password@host:port/database expected");
            return std::nullopt;
        }
        a.backend = Backend::Postgres;
        a.host = url.host();
        a.port = url.port(5432);
        a.user = url.userName();
        a.password = url.password();
        a.name = url.path().mid(1);
        QStringList options;
        const QUrlQuery query(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
            if (item.first == u"host") // a socket folder: ?host=/path
                a.host = item.second;
            else
                options << item.first + u'=' + item.second;
        }
        a.options = options.join(u';');
        return a;
    }
    *error = QStringLiteral("the database must be sqlite:PATH or postgresql://...");
    return std::nullopt;
}

QString DatabaseAddress::describe() const {
    if (backend == Backend::Sqlite)
        return QStringLiteral("sqlite:") + sqlitePath;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
}

// ---- One connection per worker thread ---------------------------------------

using Row = QList<QVariant>;
using Binds = std::initializer_list<QVariant>;

namespace {
// Counters of a game kind are spread over StatShards rows; each connection
// adds to its own row, starting from a random one per process, so that the
// connections of one process never wait for each other and those of several
// processes seldom do.
constexpr int StatShards = 64;
int nextShard() {
    static const int first = int(QRandomGenerator::global()->bounded(StatShards));
    static std::atomic<int> next{0};
    return (first + next.fetch_add(1)) % StatShards;
}

thread_local double databaseSeconds = 0;

// One row of the place tree (see "Ranks and kept counts") and the changes a
// transaction makes to the tree, by scope and row.
struct RankCell {
    int level = 0;
    qint64 parent = 0;
    int digit = 0;
    auto operator<=>(const RankCell&) const = default;
};
using RankChanges = std::map<std::pair<QString, RankCell>, qint64>;

// With TALVERN_CLUB_STATEMENT_LOG=FILE every statement the server prepares is
// appended to FILE, one line each, the first time a connection prepares it:
// the plan check reads them back and asks the database for each one's plan.
void logStatement(const QString& sql) {
    static const QString path = qEnvironmentVariable("TALVERN_CLUB_STATEMENT_LOG");
    if (path.isEmpty())
        return;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QString(sql).replace(u'\n', u' ').toUtf8() + '\n');
}
} // namespace

double takeDatabaseSeconds() {
    return std::exchange(databaseSeconds, 0.0);
}

class SqlRepository::Connection {
public:
    Connection(const DatabaseAddress& address, const QString& name, OpenMode mode,
               bool countsOnly = false)
        : name_(name) {
        const bool sqlite = address.backend == Backend::Sqlite;
        db_ = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", name_);
        if (sqlite) {
            // Opened by URI: "mode=rw" fails on a missing file instead of
            // creating an empty one; only --init opens with "rwc".
            if (mode == OpenMode::Create)
                QDir().mkpath(QFileInfo(address.sqlitePath).absolutePath());
            QUrl uri = QUrl::fromLocalFile(QFileInfo(address.sqlitePath).absoluteFilePath());
            uri.setQuery(mode == OpenMode::Create ? QStringLiteral("mode=rwc")
                                                  : QStringLiteral("mode=rw"));
            db_.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI"));
        } else {
            db_.setHostName(address.host);
            db_.setPort(address.port);
            db_.setUserName(address.user);
            db_.setPassword(address.password);
            db_.setDatabaseName(address.name);
            db_.setConnectOptions(address.options);
        }
        if (!db_.open())
            throw StorageError("cannot open the database: " + db_.lastError().text().toStdString());
        if (sqlite) {
            plain("PRAGMA journal_mode=WAL");
            plain("PRAGMA synchronous=FULL");
            plain("PRAGMA foreign_keys=ON");
            // The log is copied into the file by the checkpoint thread; a
            // commit does it itself only past this many pages (a backstop).
            plain(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(BackstopCheckpointPages));
        }
        postgres_ = !sqlite;
        shard_ = nextShard();
        // The connection of the shared counts commits without waiting for
        // the log flush; every other one waits for it.
        if (postgres_ && countsOnly)
            plain("SET synchronous_commit = off");
    }
    ~Connection() {
        cache_.clear();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }

    bool postgres() const { return postgres_; }
    // The place tree's changes of the transaction running, written together
    // just before it commits (flushRanks).
    RankChanges& pendingRanks() { return pendingRanks_; }
    // The row of the shared counters this connection adds to (see world_stats).
    int shard() const { return shard_; }
    bool hasTable(const QString& name) const { return db_.tables().contains(name); }

    void plain(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql))
            fail(q, sql);
    }
    bool tryPlain(const QString& sql) { return QSqlQuery(db_).exec(sql); }

    // Runs a prepared statement; returns the rows it produced (all fetched).
    QList<Row> all(const QString& sql, Binds binds, int* affected = nullptr) {
        QSqlQuery& q = prepared(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            fail(q, sql);
        QList<Row> rows;
        const int columns = q.isSelect() ? q.record().count() : 0;
        while (q.next()) {
            Row row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << q.value(i);
            rows << row;
        }
        if (affected)
            *affected = q.numRowsAffected();
        q.finish();
        return rows;
    }
    QList<Row> allList(const QString& sql, const QVariantList& binds) {
        QSqlQuery& q = prepared(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            fail(q, sql);
        QList<Row> rows;
        const int columns = q.record().count();
        while (q.next()) {
            Row row;
            for (int i = 0; i < columns; ++i)
                row << q.value(i);
            rows << row;
        }
        q.finish();
        return rows;
    }
    std::optional<Row> one(const QString& sql, Binds binds) {
        auto rows = all(sql, binds);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    }
    qint64 number(const QString& sql, Binds binds) {
        auto row = one(sql, binds);
        return row ? row->at(0).toLongLong() : 0;
    }
    int run(const QString& sql, Binds binds) {
        int affected = 0;
        all(sql, binds, &affected);
        return affected;
    }
    // Runs a statement and hands its rows to `row` one at a time (for
    // statements whose rows are too many to hold at once).
    void each(const QString& sql, const std::function<void(const QSqlQuery&)>& row) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            fail(q, sql);
        while (q.next())
            row(q);
    }
    int runList(const QString& sql, const QVariantList& binds) {
        QSqlQuery& q = prepared(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            fail(q, sql);
        const int affected = q.numRowsAffected();
        q.finish();
        return affected;
    }

private:
    QSqlQuery& prepared(const QString& sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            QSqlQuery q(db_);
            if (!q.prepare(sql))
                fail(q, sql);
            logStatement(sql);
            it = cache_.emplace(sql, std::move(q)).first;
        }
        return it->second;
    }
    [[noreturn]] static void fail(const QSqlQuery& q, const QString& sql) {
        throw StorageError(
            (q.lastError().text() + QStringLiteral(" in: ") + sql.left(60)).toStdString());
    }

    QString name_;
    QSqlDatabase db_;
    std::map<QString, QSqlQuery> cache_;
    bool postgres_ = false;
    int shard_ = 0;
    RankChanges pendingRanks_;
};

namespace {
void flushRanks(SqlRepository::Connection& c);
// Each worker thread owns its connections; they close when the thread ends.
thread_local std::map<QString, std::unique_ptr<SqlRepository::Connection>> ownedConnections;
} // namespace

// ---- Checkpoints on SQLite ------------------------------------------------------

// A commit appends to the log (WAL); a checkpoint copies the log into the
// database file and syncs it. Left to SQLite, the commit that fills the log
// past 1,000 pages runs the checkpoint itself, and every request of its
// group waits for it: in a club of a million members, 12 ms every forty-odd
// writes, against 1.5 ms for a write. Here a thread of its own checkpoints a
// moment after commits, beside the writer (a checkpoint does not hold the
// writer up); the commit path keeps only a far larger threshold as a
// backstop should this thread fall behind. Every commit still syncs the log.
class SqlRepository::Checkpointer {
public:
    explicit Checkpointer(SqlRepository& repo) : repo_(repo), thread_([this] { loop(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // A commit has added to the log.
    void written() {
        {
            std::lock_guard lock(mutex_);
            written_ = true;
        }
        wake_.notify_one();
    }

private:
    // The commits of this long after the first one share its checkpoint.
    static constexpr std::chrono::milliseconds Gather{100};

    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || written_; });
            if (!stopping_)
                wake_.wait_for(lock, Gather, [&] { return stopping_; });
            if (stopping_)
                break;
            written_ = false;
            lock.unlock();
            checkpoint();
            lock.lock();
        }
        lock.unlock();
        repo_.dropConnection(); // the last connection to close checkpoints what is left
    }

    void checkpoint() {
        try {
            if (repo_.sameSqliteFile())
                repo_.connection().plain(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        } catch (const StorageError&) {
            // The file is gone or unreadable: the writer reports that to the
            // requests; the next checkpoint opens a new connection.
            repo_.dropConnection();
        }
    }

    SqlRepository& repo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool written_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// ---- Group commit on SQLite ------------------------------------------------------

class SqlRepository::Writer {
public:
    explicit Writer(SqlRepository& repo)
        : repo_(repo), checkpointer_(repo), thread_([this] { loop(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void run(const std::function<void(Connection&)>& work) {
        Job job{&work, nullptr, false};
        std::unique_lock lock(mutex_);
        queue_.push_back(&job);
        wake_.notify_all();
        done_.wait(lock, [&] { return job.finished; });
        if (job.error)
            std::rethrow_exception(job.error);
    }

private:
    struct Job {
        const std::function<void(Connection&)>* work;
        std::exception_ptr error;
        bool finished = false;
    };
    static constexpr size_t MaxGroup = 256;

    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            std::vector<Job*> group;
            while (!queue_.empty() && group.size() < MaxGroup) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
            lock.unlock();
            commitGroup(group);
            lock.lock();
            for (Job* job : group)
                job->finished = true;
            done_.notify_all();
        }
        repo_.dropConnection();
    }

    void commitGroup(const std::vector<Job*>& group) {
        try {
            if (!repo_.sameSqliteFile())
                throw StorageError("the database file was removed or replaced");
            Connection& c = repo_.connection();
            c.plain(QStringLiteral("BEGIN IMMEDIATE"));
            for (Job* job : group)
                runOne(c, job);
            c.plain(QStringLiteral("COMMIT"));
            checkpointer_.written();
        } catch (...) {
            for (Job* job : group)
                job->error = std::current_exception();
            try {
                repo_.connection().plain(QStringLiteral("ROLLBACK"));
            } catch (...) {
                repo_.dropConnection();
            }
        }
    }

    // Each request inside its own savepoint: a failing one leaves no trace.
    static void runOne(Connection& c, Job* job) {
        c.plain(QStringLiteral("SAVEPOINT request"));
        try {
            (*job->work)(c);
            flushRanks(c);
            c.plain(QStringLiteral("RELEASE request"));
        } catch (...) {
            c.pendingRanks().clear();
            job->error = std::current_exception();
            c.plain(QStringLiteral("ROLLBACK TO request"));
            c.plain(QStringLiteral("RELEASE request"));
        }
    }

    SqlRepository& repo_;
    Checkpointer checkpointer_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// ---- A pool of connections on PostgreSQL ------------------------------------------

// Each thread of the pool owns one connection (a connection stays on the
// thread that opened it); a request hands its work over and waits for it.
class SqlRepository::Pool {
public:
    Pool(SqlRepository& repo, int size) : repo_(repo) {
        for (int i = 0; i < size; ++i)
            threads_.emplace_back([this] { loop(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    void run(Access access, const std::function<void(Connection&)>& work) {
        Job job{access, &work, nullptr, {}, {}, false};
        {
            std::lock_guard lock(mutex_);
            // A change of a shared count is two short statements that a
            // request waits for before its real work: it goes first.
            if (access == Access::Count)
                queue_.push_front(&job);
            else
                queue_.push_back(&job);
        }
        wake_.notify_one();
        {
            std::unique_lock lock(job.mutex);
            job.finished.wait(lock, [&] { return job.done; });
        }
        if (job.error)
            std::rethrow_exception(job.error);
    }

private:
    struct Job {
        Access access;
        const std::function<void(Connection&)>* work;
        std::exception_ptr error;
        // Waited on by the request's own thread only (no spinning, no herd).
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

    static constexpr size_t MaxGroup = 64;

    static bool durable(const Job* job) {
        return job->access == Access::Write || job->access == Access::Numbered;
    }

    // Takes the job at `it` and the others of its kind waiting now: durable
    // writes go together, and the writes that take a number all go in one
    // group at a time, so that in this process one transaction at a time
    // waits for a counter's row and it numbers everything waiting.
    std::vector<Job*> take(std::deque<Job*>::iterator it) {
        const Access access = (*it)->access;
        std::vector<Job*> jobs{*it};
        it = queue_.erase(it);
        if (!durable(jobs.front()))
            return jobs;
        while (it != queue_.end() && jobs.size() < MaxGroup) {
            if ((*it)->access == access) {
                jobs.push_back(*it);
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
        if (access == Access::Numbered)
            numbering_ = true;
        return jobs;
    }

    std::deque<Job*>::iterator runnable() {
        return std::find_if(queue_.begin(), queue_.end(), [&](const Job* job) {
            return job->access != Access::Numbered || !numbering_;
        });
    }

    std::vector<Job*> next(std::unique_lock<std::mutex>& lock) {
        wake_.wait(lock, [&] { return stopping_ || runnable() != queue_.end(); });
        const auto it = runnable();
        if (it == queue_.end())
            return {};
        return take(it);
    }

    void runJobs(const std::vector<Job*>& jobs) {
        if (jobs.size() == 1) {
            try {
                const Access access = jobs.front()->access;
                repo_.onOwnConnection(access == Access::Numbered ? Access::Write : access,
                                      *jobs.front()->work);
            } catch (...) {
                jobs.front()->error = std::current_exception();
            }
            return;
        }
        std::vector<GroupJob> group;
        for (Job* job : jobs)
            group.push_back({*job->work, &job->error});
        repo_.writeGroup(group);
    }

    void loop() {
        for (;;) {
            std::vector<Job*> jobs;
            {
                std::unique_lock lock(mutex_);
                jobs = next(lock);
            }
            if (jobs.empty())
                break;
            runJobs(jobs);
            if (jobs.front()->access == Access::Numbered) {
                std::lock_guard lock(mutex_);
                numbering_ = false;
                wake_.notify_all(); // numbered writes may wait while others sleep
            }
            for (Job* job : jobs) {
                std::lock_guard lock(job->mutex);
                job->done = true;
                job->finished.notify_one();
            }
        }
        repo_.dropConnection();
        repo_.dropConnection(true);
    }

    SqlRepository& repo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queue_;
    bool numbering_ = false; // a group of numbered writes runs
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

namespace {
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
}
} // namespace

int SqlRepository::defaultConnections() {
    // One session per processor keeps them busy and one more covers a session
    // waiting on the network or the log flush; past that, sessions only take
    // turns for the same processors (measured: on two processors shared with
    // the server, three sessions wrote a quarter more per second than eight,
    // with half the tail).
    return int(std::clamp(std::thread::hardware_concurrency() + 1, 2u, 32u));
}

SqlRepository::SqlRepository(DatabaseAddress address, OpenMode mode, int connections,
                             int schemaVersion)
    : address_(std::move(address)) {
    connectionPrefix_ = QStringLiteral("talvern-club-%1-").arg(instances_.fetch_add(1));
    if (address_.backend == Backend::Sqlite) {
        if (mode == OpenMode::Existing && !QFileInfo::exists(address_.sqlitePath))
            throw StorageError("the database file " + address_.sqlitePath.toStdString() +
                               " does not exist (--init creates a new club database)");
        // The first connection, opened here, may create the file.
        openMode_ = mode;
        connection();
        openMode_ = OpenMode::Existing;
        sqliteIdentity_ = fileIdentity(address_.sqlitePath);
        writer_ = std::make_unique<Writer>(*this);
    } else {
        pool_ = std::make_unique<Pool>(*this, connections > 0 ? connections : defaultConnections());
    }
    try {
        migrate(mode, std::clamp(schemaVersion, 1, int(SchemaVersion)));
    } catch (...) {
        // The destructor does not run: the threads, which use the members
        // below them, end before those members go.
        writer_.reset();
        pool_.reset();
        throw;
    }
}

bool SqlRepository::sameSqliteFile() const {
    if (address_.backend != Backend::Sqlite)
        return true;
    return sqliteIdentity_ && fileIdentity(address_.sqlitePath) == sqliteIdentity_;
}

namespace {
QString connectionKey(const QString& prefix, bool counts) {
    return counts ? prefix + QStringLiteral("counts") : prefix;
}
} // namespace

void SqlRepository::dropConnection(bool counts) {
    ownedConnections.erase(connectionKey(connectionPrefix_, counts));
}

SqlRepository::~SqlRepository() {
    writer_.reset();
    pool_.reset();
    // Only this thread's connection can be closed here; the worker threads
    // close theirs when they end.
    dropConnection();
}

SqlRepository::Connection& SqlRepository::connection(bool counts) {
    auto& map = ownedConnections;
    const QString key = connectionKey(connectionPrefix_, counts);
    auto it = map.find(key);
    if (it == map.end()) {
        const QString name =
            key + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()));
        it =
            map.emplace(key, std::make_unique<Connection>(address_, name, openMode_, counts)).first;
    }
    return *it->second;
}

void SqlRepository::inTransaction(Access access, const std::function<void(Connection&)>& work) {
    const auto start = std::chrono::steady_clock::now();
    const auto account = qScopeGuard([&] {
        databaseSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (pool_)
        return pool_->run(access, work);
    if (access != Access::Read && writer_)
        return writer_->run(work);
    onOwnConnection(access, work);
}

// A read on PostgreSQL is one statement and runs on its own: no BEGIN and
// COMMIT around it. A read changes nothing, so one that fails (a connection
// the database closed) goes once more on a new connection. The shared counts
// are changed the same way, statement by statement (see changeCount).
void SqlRepository::readAlone(const std::function<void(Connection&)>& work, bool counts) {
    try {
        work(connection(counts));
    } catch (const StorageError&) {
        dropConnection(counts);
        work(connection(counts));
    }
}

// Begins a transaction on this thread's connection. A connection kept from
// an earlier request may have been closed by the database (a restart, an
// administrator); nothing has been done on it yet, so the transaction begins
// once more on a new connection.
SqlRepository::Connection& SqlRepository::begin() {
    if (!connection().tryPlain(QStringLiteral("BEGIN"))) {
        dropConnection();
        connection().plain(QStringLiteral("BEGIN"));
    }
    return connection();
}

void SqlRepository::onOwnConnection(Access access, const std::function<void(Connection&)>& work) {
    if (access != Access::Write && pool_)
        return readAlone(work, access == Access::Count);
    Connection& c = begin();
    try {
        work(c);
        flushRanks(c);
        c.plain(QStringLiteral("COMMIT"));
    } catch (...) {
        c.pendingRanks().clear();
        try {
            c.plain(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The connection itself is broken (the server restarted, the
            // network failed): open a new one for the next request.
            dropConnection();
        }
        throw;
    }
}

// Several requests' writes in one transaction, so that one flush of the log
// serves them all. When one of them fails, the group is undone and each runs
// again on its own, so that a failing request takes no other with it; the
// work of a request sets all of its results each time it runs. A failed
// COMMIT is not run again (it may have been done): every request of the group
// gets its error, as a lone request would.
void SqlRepository::writeGroup(const std::vector<GroupJob>& jobs) {
    bool worked = false;
    try {
        Connection& c = begin();
        try {
            for (const GroupJob& job : jobs)
                job.work(c);
            flushRanks(c);
            worked = true;
            c.plain(QStringLiteral("COMMIT"));
            return;
        } catch (...) {
            c.pendingRanks().clear();
            if (!c.tryPlain(QStringLiteral("ROLLBACK")))
                dropConnection();
            if (worked)
                throw;
        }
    } catch (...) {
        if (worked) {
            for (const GroupJob& job : jobs)
                *job.error = std::current_exception();
            return;
        }
        // Not begun or undone: each goes on its own below.
    }
    for (const GroupJob& job : jobs) {
        try {
            onOwnConnection(Access::Write, job.work);
        } catch (...) {
            *job.error = std::current_exception();
        }
    }
}

// ---- Ranks and kept counts ----------------------------------------------------

// A place is 1 + the number of ratings above it. Counting them row by row
// costs as much as the club is large, so the ratings are also counted in a
// tree of counts kept in the same transaction as every rating write
// (rank_counts): each rating is a 64-bit key that sorts as the rating does,
// read as eight digits of eight bits. Level L counts the ratings per first
// L + 1 digits: the row (scope, L, parent, digit) holds how many ratings
// start with the L digits `parent` followed by `digit`. The ratings above a
// key are then, on each level, the siblings of its path with a greater
// digit: at most 8 x 255 rows, however many ratings there are. A rating
// write moves one path to another: at most 16 rows, in one statement.
//
// Scopes: "m:" + game for members' ratings (members with games only), "t"
// for the tournament accounts.
namespace {

constexpr int RankLevels = 8;

QString memberScope(const QString& game) {
    return QStringLiteral("m:") + game;
}
const QString tourScope = QStringLiteral("t");

// The key of a rating: its bits, turned so that unsigned order is the order
// of the numbers (negative numbers reversed below the positive ones).
quint64 rankKey(double rating) {
    if (rating == 0)
        rating = 0; // -0 and +0 are one rating
    quint64 bits = 0;
    std::memcpy(&bits, &rating, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

RankCell rankCell(quint64 key, int level) {
    const int shift = 56 - 8 * level;
    return {level, level == 0 ? 0 : qint64(key >> (shift + 8)), int((key >> shift) & 0xFF)};
}

// Adds `delta` along a key's path into `cells`.
void addPath(std::map<RankCell, qint64>& cells, quint64 key, qint64 delta) {
    for (int level = 0; level < RankLevels; ++level)
        cells[rankCell(key, level)] += delta;
}

// Writes summed changes in one statement, in one order (so that two
// transactions take the rows in the same order).
void applyRankCells(SqlRepository::Connection& c, const QString& scope,
                    const std::map<RankCell, qint64>& cells) {
    QStringList rows;
    QVariantList binds;
    for (const auto& [cell, delta] : cells) {
        if (delta == 0)
            continue;
        rows << QStringLiteral("(?, ?, ?, ?, ?)");
        binds << scope << cell.level << cell.parent << cell.digit << delta;
    }
    if (rows.isEmpty())
        return;
    c.runList("INSERT INTO rank_counts (scope, level, parent, digit, n) VALUES " + rows.join(", ") +
                  " ON CONFLICT (scope, level, parent, digit) DO UPDATE SET"
                  " n = rank_counts.n + excluded.n",
              binds);
}

// A ranked rating leaves (`before`) and another enters (`after`): noted on
// the connection and written with the transaction's other changes of the tree.
void moveRank(SqlRepository::Connection& c, const QString& scope, std::optional<double> before,
              std::optional<double> after) {
    if (before == after)
        return;
    std::map<RankCell, qint64> cells;
    if (before)
        addPath(cells, rankKey(*before), -1);
    if (after)
        addPath(cells, rankKey(*after), +1);
    for (const auto& [cell, delta] : cells)
        c.pendingRanks()[{scope, cell}] += delta;
}

// Writes the transaction's changes of the tree, one statement per scope, all
// rows in one order: whatever the requests of a group wrote in which order,
// two transactions take the rows of the tree in the same order, at their end,
// and so never wait for each other in a circle.
void flushRanks(SqlRepository::Connection& c) {
    RankChanges changes;
    std::swap(changes, c.pendingRanks());
    std::map<RankCell, qint64> cells;
    QString scope;
    for (const auto& [key, delta] : changes) {
        if (key.first != scope) {
            applyRankCells(c, scope, cells);
            cells.clear();
            scope = key.first;
        }
        cells[key.second] += delta;
    }
    applyRankCells(c, scope, cells);
}

// How many ranked ratings of `scope` are above `rating`: one statement that
// reads at most 255 rows per level.
qint64 ratingsAbove(SqlRepository::Connection& c, const QString& scope, double rating) {
    const quint64 key = rankKey(rating);
    QStringList parts;
    QVariantList binds;
    for (int level = 0; level < RankLevels; ++level) {
        const RankCell cell = rankCell(key, level);
        parts << QStringLiteral("SELECT n FROM rank_counts WHERE scope = ? AND level = %1 AND"
                                " parent = ? AND digit > ?")
                     .arg(level);
        binds << scope << cell.parent << cell.digit;
    }
    const auto rows = c.allList(
        "SELECT COALESCE(SUM(n), 0) FROM (" + parts.join(" UNION ALL ") + ") AS above", binds);
    return rows.isEmpty() ? 0 : rows.first().at(0).toLongLong();
}

// Rebuilds a scope's tree from the ratings `sql` selects (one column): the
// keys sorted once, then each level's cells in order, written in batches.
void buildRanks(SqlRepository::Connection& c, const QString& scope, const QString& sql) {
    std::vector<quint64> keys;
    c.each(sql, [&](const QSqlQuery& q) { keys.push_back(rankKey(q.value(0).toDouble())); });
    std::sort(keys.begin(), keys.end());
    constexpr size_t Batch = 400;
    std::map<RankCell, qint64> batch;
    for (int level = 0; level < RankLevels; ++level) {
        for (size_t i = 0; i < keys.size();) {
            const RankCell cell = rankCell(keys[i], level);
            size_t j = i + 1;
            while (j < keys.size() && rankCell(keys[j], level) == cell)
                ++j;
            batch[cell] = qint64(j - i);
            i = j;
            if (batch.size() == Batch) {
                applyRankCells(c, scope, batch);
                batch.clear();
            }
        }
    }
    applyRankCells(c, scope, batch);
}

// Counts kept per name over one row per connection (as the world statistics):
// adding never waits for another connection of this process, reading adds
// at most 64 rows.
void addToCount(SqlRepository::Connection& c, const QString& name, qint64 delta) {
    c.run("INSERT INTO club_counts (name, shard, n) VALUES (?, ?, ?)"
          " ON CONFLICT (name, shard) DO UPDATE SET n = club_counts.n + excluded.n",
          {name, c.shard(), delta});
}

qint64 keptCount(SqlRepository::Connection& c, const QString& name) {
    return c.number("SELECT COALESCE(SUM(n), 0) FROM club_counts WHERE name = ?", {name});
}

const QString membersCount = QStringLiteral("members");
const QString accountsCount = QStringLiteral("tour_accounts");

// Places inside a list ordered by rating from the top: every higher rating
// is ahead of a row in the list, so its place is 1 + the rows ahead of it
// with a higher rating (equal ratings share a place).
template <typename T> void placeInOrder(QList<T>& list) {
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].place = (i > 0 && list[i].rating == list[i - 1].rating) ? list[i - 1].place : i + 1;
}

} // namespace

// ---- Schema ------------------------------------------------------------------

namespace {

QStringList schemaV1(bool postgres) {
    const QString id = postgres ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"
                                : "INTEGER PRIMARY KEY AUTOINCREMENT";
    QStringList counters;
    for (int i = 1; i <= 12; ++i)
        counters << QStringLiteral("r%1 BIGINT NOT NULL DEFAULT 0").arg(i);
    return {
        "CREATE TABLE members (id " + id +
            ", nick TEXT NOT NULL UNIQUE, pw_hash TEXT NOT NULL, city TEXT NOT NULL,"
            " country1 TEXT NOT NULL, country2 TEXT NOT NULL, sex TEXT NOT NULL,"
            " email TEXT NOT NULL, dater TEXT NOT NULL, r01 TEXT NOT NULL, r02 TEXT NOT NULL,"
            " r03 TEXT NOT NULL, balance BIGINT NOT NULL DEFAULT 0 CHECK (balance >= 0),"
            " r05 BIGINT NOT NULL DEFAULT 0, r06 BIGINT NOT NULL DEFAULT 0)",
        "CREATE TABLE member_stats (member_id BIGINT NOT NULL REFERENCES members(id),"
        " game TEXT NOT NULL, rating DOUBLE PRECISION NOT NULL, best BIGINT NOT NULL,"
        " kon BIGINT NOT NULL, win BIGINT NOT NULL, won BIGINT NOT NULL, nih BIGINT NOT NULL,"
        " sco BIGINT NOT NULL, konl BIGINT NOT NULL, winl BIGINT NOT NULL, wonl BIGINT NOT NULL,"
        " nihl BIGINT NOT NULL, scol BIGINT NOT NULL, r1 BIGINT NOT NULL, r2 TEXT NOT NULL,"
        " PRIMARY KEY (member_id, game))",
        "CREATE INDEX member_stats_rank ON member_stats (game, rating)",
        "CREATE TABLE profiles (member_id BIGINT PRIMARY KEY REFERENCES members(id),"
        " t1 TEXT, t2 TEXT, t3 TEXT, t4 TEXT, t5 TEXT, t6 TEXT, t7 TEXT, t8 TEXT, t9 TEXT,"
        " t10 TEXT, t11 TEXT, t12 TEXT, t13 TEXT, t14 TEXT)",
        "CREATE TABLE transfers (id " + id +
            ", from_id BIGINT NOT NULL, to_id BIGINT NOT NULL, amount BIGINT NOT NULL)",
        "CREATE TABLE tour_accounts (nick TEXT PRIMARY KEY, key_hash TEXT NOT NULL,"
        " country TEXT NOT NULL, city TEXT NOT NULL, sex TEXT NOT NULL, email TEXT NOT NULL,"
        " date1 TEXT NOT NULL, rating DOUBLE PRECISION NOT NULL, sessions BIGINT NOT NULL,"
        " date2 TEXT NOT NULL, r13 BIGINT NOT NULL, r14 BIGINT NOT NULL, r15 TEXT NOT NULL)",
        "CREATE INDEX tour_rank ON tour_accounts (rating)",
        "CREATE TABLE open_tables (nick TEXT PRIMARY KEY, gid INTEGER NOT NULL,"
        " rating DOUBLE PRECISION NOT NULL, ip TEXT NOT NULL, port INTEGER NOT NULL,"
        " opened_at BIGINT NOT NULL)",
        "CREATE TABLE entries (id " + id +
            ", board INTEGER NOT NULL, score BIGINT NOT NULL, nick TEXT NOT NULL,"
            " country TEXT NOT NULL, city TEXT NOT NULL, r07 TEXT NOT NULL, r08 TEXT NOT NULL,"
            " r09 TEXT NOT NULL, r10 TEXT NOT NULL, member_id BIGINT, award BIGINT NOT NULL"
            " DEFAULT 0)",
        "CREATE INDEX entries_rank ON entries (board, score DESC, id)",
        "CREATE INDEX entries_own ON entries (board, nick, city)",
        "CREATE TABLE board_numbers (board INTEGER PRIMARY KEY, last BIGINT NOT NULL)",
        // Counters of a game kind are spread over a few rows (shards) that
        // readers add up, so that concurrent reports do not queue on one row.
        "CREATE TABLE world_stats (gid INTEGER NOT NULL, shard INTEGER NOT NULL,"
        " starts BIGINT NOT NULL DEFAULT 0, uniq BIGINT NOT NULL DEFAULT 0,"
        " likes BIGINT NOT NULL DEFAULT 0, " +
            counters.join(", ") + ", PRIMARY KEY (gid, shard))",
        "CREATE TABLE world_likes (gid INTEGER PRIMARY KEY, last_like TEXT NOT NULL)",
    };
}

// Shared counts (log-in failures, rate limits) and the addresses members log
// in from, so that several server processes count as one; a member's club
// entries taken so far, counted apart from the board (which is trimmed).
QStringList schemaV2(bool) {
    return {
        "CREATE TABLE limit_counts (name TEXT NOT NULL, count_key TEXT NOT NULL,"
        " failures INTEGER NOT NULL, last_ms BIGINT NOT NULL, locked_until BIGINT NOT NULL,"
        " leak_from BIGINT NOT NULL, forget_at BIGINT NOT NULL, PRIMARY KEY (name, count_key))",
        "CREATE INDEX limit_counts_forget ON limit_counts (forget_at)",
        "CREATE TABLE login_addresses (account TEXT NOT NULL, address TEXT NOT NULL,"
        " seen_ms BIGINT NOT NULL, PRIMARY KEY (account, address))",
        "ALTER TABLE member_stats ADD COLUMN cycle_entries BIGINT NOT NULL DEFAULT 0",
        "UPDATE member_stats SET cycle_entries = (SELECT COUNT(*) FROM entries e"
        " WHERE e.member_id = member_stats.member_id)",
    };
}

// Scores only from games: the last game for the global rating each member
// began (what a statistics write must follow from, and the cycles it
// completed for the club board), and for a tournament account the rating
// before its game under way, whether that game's result came, and when the
// game began. Existing members keep the board entries they took.
QStringList schemaV4(bool) {
    return {
        "CREATE TABLE rated_games (member_id BIGINT NOT NULL REFERENCES members(id),"
        " game TEXT NOT NULL, began_ms BIGINT NOT NULL, open INTEGER NOT NULL,"
        " before_counters TEXT NOT NULL, cycles BIGINT NOT NULL, cycle_score BIGINT NOT NULL,"
        " PRIMARY KEY (member_id, game))",
        "INSERT INTO rated_games (member_id, game, began_ms, open, before_counters, cycles,"
        " cycle_score) SELECT member_id, game, 0, 0, '', cycle_entries, 0 FROM member_stats",
        "ALTER TABLE tour_accounts ADD COLUMN rating_before DOUBLE PRECISION",
        "ALTER TABLE tour_accounts ADD COLUMN settled INTEGER NOT NULL DEFAULT 1",
        "ALTER TABLE tour_accounts ADD COLUMN began_ms BIGINT NOT NULL DEFAULT 0",
    };
}

// Ranks and counts kept in step with the writes (see "Ranks and kept
// counts"), built from the rows already there; indexes for the lists that
// must not read a whole table.
void schemaV3(SqlRepository::Connection& c) {
    // SQLite: the indexes of a large club are built in memory, not through
    // the default 2 MiB page cache.
    if (!c.postgres())
        c.plain("PRAGMA cache_size = -262144");
    const auto restore = qScopeGuard([&] {
        if (!c.postgres())
            c.tryPlain("PRAGMA cache_size = -2000");
    });
    for (const char* sql : {
             "CREATE TABLE rank_counts (scope TEXT NOT NULL, level INTEGER NOT NULL,"
             " parent BIGINT NOT NULL, digit INTEGER NOT NULL, n BIGINT NOT NULL,"
             " PRIMARY KEY (scope, level, parent, digit))",
             "CREATE TABLE club_counts (name TEXT NOT NULL, shard INTEGER NOT NULL,"
             " n BIGINT NOT NULL, PRIMARY KEY (name, shard))",
             "CREATE INDEX member_stats_top ON member_stats (game, rating, kon) WHERE kon > 0",
             "CREATE INDEX tour_top ON tour_accounts (rating, sessions)",
             "CREATE INDEX open_tables_list ON open_tables (gid, opened_at)",
             "CREATE INDEX open_tables_age ON open_tables (opened_at)",
         })
        c.plain(sql);
    c.plain("INSERT INTO club_counts (name, shard, n) SELECT 'members', 0, COUNT(*) FROM members");
    c.plain("INSERT INTO club_counts (name, shard, n) SELECT 'tour_accounts', 0, COUNT(*)"
            " FROM tour_accounts");
    QStringList games;
    c.each("SELECT DISTINCT game FROM member_stats",
           [&](const QSqlQuery& q) { games << q.value(0).toString(); });
    for (const QString& game : games) {
        // The game identifiers are checked words (letters and digits) before
        // they are ever stored; quoted here all the same.
        QString quoted = game;
        quoted.replace(u'\'', QStringLiteral("''"));
        buildRanks(c, memberScope(game),
                   "SELECT rating FROM member_stats WHERE game = '" + quoted + "' AND kon > 0");
    }
    buildRanks(c, tourScope, "SELECT rating FROM tour_accounts");
}

using MigrationStep = std::function<void(SqlRepository::Connection&)>;

MigrationStep statements(const QStringList& list) {
    return [list](SqlRepository::Connection& c) {
        for (const QString& sql : list)
            c.plain(sql);
    };
}

// The identities of transfers, so that a request sent again after its answer
// was lost answers the first outcome (-1 while the first one is under way in
// its transaction) and moves nothing.
QStringList schemaV5(bool) {
    return {
        "CREATE TABLE transfer_requests (member_id BIGINT NOT NULL, request_id TEXT NOT NULL,"
        " to_nick TEXT NOT NULL, amount BIGINT NOT NULL, outcome INTEGER NOT NULL,"
        " balance BIGINT NOT NULL, PRIMARY KEY (member_id, request_id))",
    };
}

} // namespace

void SqlRepository::migrate(OpenMode mode, int target) {
    inTransaction(Access::Write, [mode, target](Connection& c) {
        if (c.postgres())
            c.all("SELECT pg_advisory_xact_lock(8470)", {});
        if (mode == OpenMode::Existing && !c.hasTable(QStringLiteral("schema_version")))
            throw StorageError("the database holds no club (--init creates one)");
        c.plain("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto row = c.one("SELECT version FROM schema_version", {});
        int version = row ? row->at(0).toInt() : 0;
        if (version > SchemaVersion)
            throw StorageError("the database was written by a newer talvern-club");
        if (!row)
            c.run("INSERT INTO schema_version (version) VALUES (0)", {});
        const std::vector<MigrationStep> steps = {
            statements(schemaV1(c.postgres())), statements(schemaV2(c.postgres())), schemaV3,
            statements(schemaV4(c.postgres())), statements(schemaV5(c.postgres()))};
        for (; version < target; ++version) {
            steps[version](c);
            c.run("UPDATE schema_version SET version = ?", {version + 1});
        }
    });
}

int SqlRepository::schemaVersion() {
    int v = 0;
    inTransaction(Access::Read, [&](Connection& c) {
        v = int(c.number("SELECT version FROM schema_version", {}));
    });
    return v;
}

// The schema is there at its version, the file is the one opened at start,
// and the database takes a write (a row rewritten with its own value).
bool SqlRepository::healthy() {
    try {
        if (!sameSqliteFile())
            return false;
        bool ok = false;
        inTransaction(Access::Write, [&](Connection& c) {
            ok = c.number("SELECT version FROM schema_version", {}) == SchemaVersion &&
                 c.run("UPDATE schema_version SET version = version", {}) == 1;
        });
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Members -----------------------------------------------------------------

namespace {

Member memberFrom(const Row& r) {
    Member m;
    m.id = r[0].toLongLong();
    m.nick = r[1].toString();
    m.pwHash = r[2].toString();
    m.city = r[3].toString();
    m.country1 = r[4].toString();
    m.country2 = r[5].toString();
    m.sex = r[6].toString();
    m.email = r[7].toString();
    m.dater = r[8].toString();
    m.r01 = r[9].toString();
    m.r02 = r[10].toString();
    m.r03 = r[11].toString();
    m.balance = r[12].toLongLong();
    m.r05 = r[13].toLongLong();
    m.r06 = r[14].toLongLong();
    return m;
}

double memberRating(qint64 sco, qint64 kon) {
    return kon > 0 ? double(sco) / double(kon) + double(kon) / 1000.0 : 0.0;
}

} // namespace

bool SqlRepository::createMember(const Member& m) {
    bool created = false;
    inTransaction(Access::Write, [&](Connection& c) {
        created = c.run("INSERT INTO members (nick, pw_hash, city, country1, country2, sex, email,"
                        " dater, r01, r02, r03, balance, r05, r06)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                        " ON CONFLICT (nick) DO NOTHING",
                        {m.nick, m.pwHash, m.city, m.country1, m.country2, m.sex, m.email, m.dater,
                         m.r01, m.r02, m.r03, m.balance, m.r05, m.r06}) == 1;
        if (created)
            addToCount(c, membersCount, 1);
    });
    return created;
}

std::optional<Member> SqlRepository::findMember(const QString& nick) {
    std::optional<Member> m;
    inTransaction(Access::Read, [&](Connection& c) {
        auto row = c.one("SELECT id, nick, pw_hash, city, country1, country2, sex, email, dater,"
                         " r01, r02, r03, balance, r05, r06 FROM members WHERE nick = ?",
                         {nick});
        if (row)
            m = memberFrom(*row);
    });
    return m;
}

qint64 SqlRepository::countMembers() {
    qint64 n = 0;
    inTransaction(Access::Read, [&](Connection& c) { n = keptCount(c, membersCount); });
    return n;
}

namespace {
const char* statsColumns = "rating, best, kon, win, won, nih, sco, konl, winl, wonl, nihl, scol,"
                           " r1, r2";

GameStats statsFrom(const Row& r) {
    GameStats s;
    s.rating = r.at(0).toDouble();
    qint64* ints[] = {&s.best, &s.kon,  &s.win,  &s.won,  &s.nih,  &s.sco,
                      &s.konL, &s.winL, &s.wonL, &s.nihL, &s.scoL, &s.r1};
    for (int i = 0; i < 12; ++i)
        *ints[i] = r.at(i + 1).toLongLong();
    s.r2 = r.at(13).toString();
    return s;
}

// The counters a rated game changes, in one text ("" for none).
QString countersText(const GameStats& s) {
    QStringList out;
    for (qint64 v :
         {s.best, s.kon, s.win, s.won, s.nih, s.sco, s.konL, s.winL, s.wonL, s.nihL, s.scoL})
        out << QString::number(v);
    return out.join(u' ');
}

GameStats countersFrom(const QString& text) {
    GameStats s;
    const QStringList v = text.split(u' ');
    if (v.size() != 11)
        return s;
    qint64* ints[] = {&s.best, &s.kon,  &s.win,  &s.won,  &s.nih, &s.sco,
                      &s.konL, &s.winL, &s.wonL, &s.nihL, &s.scoL};
    for (int i = 0; i < 11; ++i)
        *ints[i] = v[i].toLongLong();
    return s;
}

QVariantList counterBinds(const GameStats& s) {
    return {s.best, s.kon, s.win, s.won, s.nih, s.sco, s.konL, s.winL, s.wonL, s.nihL, s.scoL};
}

// The member's ranked rating in `game` (none without games), the row held
// until the transaction ends (PostgreSQL), so that two writes at once move the
// rank one after the other. A first write of two at once makes the row first.
std::optional<double> rankedRating(SqlRepository::Connection& c, qint64 memberId,
                                   const QString& game) {
    const QString read = c.postgres() ? "SELECT rating, kon FROM member_stats WHERE member_id = ?"
                                        " AND game = ? FOR UPDATE"
                                      : "SELECT rating, kon FROM member_stats WHERE member_id = ?"
                                        " AND game = ?";
    auto row = c.one(read, {memberId, game});
    if (!row && c.postgres()) {
        c.run("INSERT INTO member_stats (member_id, game, rating, best, kon, win, won, nih, sco,"
              " konl, winl, wonl, nihl, scol, r1, r2)"
              " VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '#')"
              " ON CONFLICT (member_id, game) DO NOTHING",
              {memberId, game});
        row = c.one(read, {memberId, game});
    }
    if (!row || row->at(1).toLongLong() <= 0)
        return std::nullopt;
    return row->at(0).toDouble();
}
} // namespace

GameStats SqlRepository::readStats(qint64 memberId, const QString& game) {
    return readStatsState(memberId, game).stored;
}

StatsState SqlRepository::readStatsState(qint64 memberId, const QString& game) {
    StatsState state;
    inTransaction(Access::Read, [&](Connection& c) {
        state = StatsState();
        if (auto r = c.one(QStringLiteral("SELECT %1 FROM member_stats WHERE member_id = ? AND"
                                          " game = ?")
                               .arg(statsColumns),
                           {memberId, game}))
            state.stored = statsFrom(*r);
        if (auto r = c.one("SELECT began_ms, open, before_counters, cycles, cycle_score"
                           " FROM rated_games WHERE member_id = ? AND game = ?",
                           {memberId, game}))
            state.rated = RatedGame{r->at(0).toLongLong(), r->at(1).toInt() != 0,
                                    countersFrom(r->at(2).toString()), r->at(3).toLongLong(),
                                    r->at(4).toLongLong()};
    });
    return state;
}

// A compare-and-set on the counters: of two writes that both saw the same
// statistics only one goes in.
bool SqlRepository::writeStats(qint64 memberId, const QString& game, const GameStats& seen,
                               const GameStats& s, const RatedGame& rated) {
    // The stored rating follows from the stored counters (see README: ranking).
    const double rating = memberRating(s.sco, s.kon);
    bool written = false;
    inTransaction(Access::Write, [&](Connection& c) {
        const std::optional<double> before = rankedRating(c, memberId, game);
        QVariantList binds{rating, s.best, s.kon,  s.win,  s.won, s.nih, s.sco,    s.konL,
                           s.winL, s.wonL, s.nihL, s.scoL, s.r1,  s.r2,  memberId, game};
        binds << counterBinds(seen);
        written = c.runList("UPDATE member_stats SET rating = ?, best = ?, kon = ?, win = ?,"
                            " won = ?, nih = ?, sco = ?, konl = ?, winl = ?, wonl = ?, nihl = ?,"
                            " scol = ?, r1 = ?, r2 = ? WHERE member_id = ? AND game = ? AND"
                            " best = ? AND kon = ? AND win = ? AND won = ? AND nih = ? AND"
                            " sco = ? AND konl = ? AND winl = ? AND wonl = ? AND nihl = ? AND"
                            " scol = ?",
                            binds) == 1;
        if (!written && countersText(seen) == countersText(GameStats()))
            written = c.run("INSERT INTO member_stats (member_id, game, rating, best, kon, win,"
                            " won, nih, sco, konl, winl, wonl, nihl, scol, r1, r2)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                            " ON CONFLICT (member_id, game) DO NOTHING",
                            {memberId, game, rating, s.best, s.kon, s.win, s.won, s.nih, s.sco,
                             s.konL, s.winL, s.wonL, s.nihL, s.scoL, s.r1, s.r2}) == 1;
        if (!written)
            return;
        moveRank(c, memberScope(game), before,
                 s.kon > 0 ? std::optional<double>(rating) : std::nullopt);
        c.run("INSERT INTO rated_games (member_id, game, began_ms, open, before_counters,"
              " cycles, cycle_score) VALUES (?, ?, ?, ?, ?, ?, ?)"
              " ON CONFLICT (member_id, game) DO UPDATE SET began_ms = excluded.began_ms,"
              " open = excluded.open, before_counters = excluded.before_counters,"
              " cycles = excluded.cycles, cycle_score = excluded.cycle_score",
              {memberId, game, rated.beganMs, rated.open ? 1 : 0, countersText(rated.before),
               rated.cycles, rated.cycleScore});
    });
    return written;
}

qint64 SqlRepository::placeOfRating(const QString& game, double rating) {
    qint64 higher = 0;
    inTransaction(Access::Read,
                  [&](Connection& c) { higher = ratingsAbove(c, memberScope(game), rating); });
    return higher + 1;
}

QList<TopMember> SqlRepository::topMembers(const QString& game, int limit) {
    QList<TopMember> top;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto rows =
            c.all("SELECT m.nick, m.city, m.country1, m.country2, m.sex, s.rating"
                  " FROM member_stats s JOIN members m ON m.id = s.member_id"
                  " WHERE s.game = ? AND s.kon > 0 ORDER BY s.rating DESC, s.kon DESC, m.nick ASC"
                  " LIMIT ?",
                  {game, limit});
        for (const Row& r : rows)
            top.append({0, r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                        r[4].toString(), r[5].toDouble()});
        placeInOrder(top);
    });
    return top;
}

std::optional<QStringList> SqlRepository::readProfile(const QString& nick) {
    std::optional<QStringList> texts;
    inTransaction(Access::Read, [&](Connection& c) {
        auto r = c.one("SELECT p.t1, p.t2, p.t3, p.t4, p.t5, p.t6, p.t7, p.t8, p.t9, p.t10,"
                       " p.t11, p.t12, p.t13, p.t14 FROM members m"
                       " LEFT JOIN profiles p ON p.member_id = m.id WHERE m.nick = ?",
                       {nick});
        if (!r)
            return;
        texts = QStringList();
        for (int i = 0; i < ProfileTexts; ++i)
            texts->append(r->at(i).toString());
    });
    return texts;
}

void SqlRepository::writeProfile(qint64 memberId, const QStringList& t) {
    inTransaction(Access::Write, [&](Connection& c) {
        c.run("INSERT INTO profiles (member_id, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12,"
              " t13, t14) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
              " ON CONFLICT (member_id) DO UPDATE SET t1 = excluded.t1, t2 = excluded.t2,"
              " t3 = excluded.t3, t4 = excluded.t4, t5 = excluded.t5, t6 = excluded.t6,"
              " t7 = excluded.t7, t8 = excluded.t8, t9 = excluded.t9, t10 = excluded.t10,"
              " t11 = excluded.t11, t12 = excluded.t12, t13 = excluded.t13, t14 = excluded.t14",
              {memberId, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11],
               t[12], t[13]});
    });
}

namespace {

// Claims the request identity for this transfer; when it was claimed before,
// the first outcome and balance come back instead (Mismatch when the first
// request named another recipient or amount).
std::optional<std::pair<TransferOutcome, qint64>>
claimTransfer(SqlRepository::Connection& c, qint64 fromId, const QString& toNick, qint64 amount,
              const QString& requestId) {
    if (c.run("INSERT INTO transfer_requests (member_id, request_id, to_nick, amount, outcome,"
              " balance) VALUES (?, ?, ?, ?, -1, 0) ON CONFLICT (member_id, request_id) DO NOTHING",
              {fromId, requestId, toNick, amount}) == 1)
        return std::nullopt;
    const auto first = c.one("SELECT to_nick, amount, outcome, balance FROM transfer_requests"
                             " WHERE member_id = ? AND request_id = ?",
                             {fromId, requestId});
    if (!first || first->at(0).toString() != toNick || first->at(1).toLongLong() != amount ||
        first->at(2).toInt() < 0)
        return std::pair{TransferOutcome::Mismatch, qint64(0)};
    return std::pair{TransferOutcome(first->at(2).toInt()), first->at(3).toLongLong()};
}

// Moves amount Fyns from one member to another inside the caller's
// transaction; newBalance is the payer's balance afterwards.
TransferOutcome moveFyns(SqlRepository::Connection& c, qint64 fromId, const QString& toNick,
                         qint64 amount, qint64* newBalance) {
    auto to = c.one("SELECT id FROM members WHERE nick = ? AND id <> ?", {toNick, fromId});
    if (!to)
        return TransferOutcome::UnknownRecipient;
    const qint64 toId = to->at(0).toLongLong();
    // Lock both rows in one order so that crossing transfers cannot deadlock.
    if (c.postgres())
        c.all("SELECT id FROM members WHERE id IN (?, ?) ORDER BY id FOR UPDATE", {fromId, toId});
    const auto left = c.one("UPDATE members SET balance = balance - ? WHERE id = ? AND"
                            " balance >= ? RETURNING balance",
                            {amount, fromId, amount});
    if (!left) {
        *newBalance = c.number("SELECT balance FROM members WHERE id = ?", {fromId});
        return TransferOutcome::NotEnough;
    }
    *newBalance = left->at(0).toLongLong();
    c.run("UPDATE members SET balance = balance + ? WHERE id = ?", {amount, toId});
    c.run("INSERT INTO transfers (from_id, to_id, amount) VALUES (?, ?, ?)",
          {fromId, toId, amount});
    return TransferOutcome::Done;
}

void keepTransferOutcome(SqlRepository::Connection& c, qint64 fromId, const QString& requestId,
                         TransferOutcome outcome, qint64 balance) {
    c.run("UPDATE transfer_requests SET outcome = ?, balance = ? WHERE member_id = ? AND"
          " request_id = ?",
          {int(outcome), balance, fromId, requestId});
}

} // namespace

TransferOutcome SqlRepository::transfer(qint64 fromId, const QString& toNick, qint64 amount,
                                        qint64* newBalance, const QString& requestId) {
    TransferOutcome outcome = TransferOutcome::Done;
    inTransaction(Access::Write, [&](Connection& c) {
        if (!requestId.isEmpty()) {
            if (const auto first = claimTransfer(c, fromId, toNick, amount, requestId)) {
                outcome = first->first;
                *newBalance = first->second;
                return;
            }
        }
        outcome = moveFyns(c, fromId, toNick, amount, newBalance);
        if (!requestId.isEmpty())
            keepTransferOutcome(c, fromId, requestId, outcome, *newBalance);
    });
    return outcome;
}

qint64 SqlRepository::totalBalance() {
    qint64 n = 0;
    inTransaction(Access::Read, [&](Connection& c) {
        n = c.number("SELECT COALESCE(SUM(balance), 0) FROM members", {});
    });
    return n;
}

// ---- Tournament accounts and tables -----------------------------------------

namespace {
const char* accountColumns = "nick, key_hash, country, city, sex, email, date1, rating, sessions,"
                             " date2, r13, r14, r15";

TourAccount accountFrom(const Row& r) {
    TourAccount a;
    a.nick = r[0].toString();
    a.keyHash = r[1].toString();
    a.country = r[2].toString();
    a.city = r[3].toString();
    a.sex = r[4].toString();
    a.email = r[5].toString();
    a.date1 = r[6].toString();
    a.rating = r[7].toDouble();
    a.sessions = r[8].toLongLong();
    a.date2 = r[9].toString();
    a.r13 = r[10].toLongLong();
    a.r14 = r[11].toLongLong();
    a.r15 = r[12].toString();
    return a;
}
} // namespace

bool SqlRepository::registerAccount(const TourAccount& a) {
    bool created = false;
    inTransaction(Access::Write, [&](Connection& c) {
        created = c.run(QStringLiteral("INSERT INTO tour_accounts (%1) VALUES (?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?, ?, ?) ON CONFLICT (nick) DO NOTHING")
                            .arg(accountColumns),
                        {a.nick, a.keyHash, a.country, a.city, a.sex, a.email, a.date1, a.rating,
                         a.sessions, a.date2, a.r13, a.r14, a.r15}) == 1;
        if (created) {
            addToCount(c, accountsCount, 1);
            moveRank(c, tourScope, std::nullopt, a.rating);
        }
    });
    return created;
}

std::optional<TourAccount> SqlRepository::findAccount(const QString& nick) {
    std::optional<TourAccount> a;
    inTransaction(Access::Read, [&](Connection& c) {
        auto r =
            c.one(QStringLiteral("SELECT %1 FROM tour_accounts WHERE nick = ?").arg(accountColumns),
                  {nick});
        if (r)
            a = accountFrom(*r);
    });
    return a;
}

bool SqlRepository::updateRating(const QString& nick, const QString& keyHash, double rating,
                                 qint64 sessions, const QString& date2, qint64 now,
                                 qint64 minGameMs) {
    // One statement, so two updates at once are both checked against the row
    // as it is. K as in the rating rule: 30 below 1500, 15 below 2400, else 10.
    // A new game: one more session, a loss (no gain, at most K + 1 down), no
    // sooner than a game after the last; it keeps the rating before it. Its
    // result: the same session, once, between the loss and K + 1 above the
    // rating before the game.
    const char* k = "(CASE WHEN %1 < 1500 THEN 31 WHEN %1 < 2400 THEN 16 ELSE 11 END)";
    const QString kNow = QString::fromLatin1(k).arg("rating");
    const QString kBefore = QString::fromLatin1(k).arg("rating_before");
    int changed = 0;
    inTransaction(Access::Write, [&](Connection& c) {
        const auto before = c.one(c.postgres() ? "SELECT rating FROM tour_accounts WHERE nick = ?"
                                                 " FOR UPDATE"
                                               : "SELECT rating FROM tour_accounts WHERE nick = ?",
                                  {nick});
        changed = c.runList(
            "UPDATE tour_accounts SET"
            " rating_before = CASE WHEN sessions + 1 = ? THEN rating ELSE rating_before END,"
            " settled = CASE WHEN sessions + 1 = ? THEN 0 ELSE 1 END,"
            " began_ms = CASE WHEN sessions + 1 = ? THEN ? ELSE began_ms END,"
            " rating = ?, sessions = ?, date2 = ? WHERE nick = ? AND key_hash = ? AND"
            " ((sessions + 1 = ? AND ? - began_ms >= ? AND ? <= rating AND rating - ? <= " +
                kNow +
                ") OR (sessions = ? AND settled = 0 AND rating_before IS NOT NULL AND"
                " ? >= rating AND ? - rating_before <= " +
                kBefore + "))",
            {sessions, sessions, sessions, now, rating, sessions, date2, nick, keyHash, sessions,
             now, minGameMs, rating, rating, sessions, rating, rating});
        if (changed == 1)
            moveRank(c, tourScope, before->at(0).toDouble(), rating);
    });
    return changed == 1;
}

qint64 SqlRepository::placeOfAccount(const QString& nick) {
    qint64 place = 0;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto row = c.one("SELECT rating FROM tour_accounts WHERE nick = ?", {nick});
        place = row ? ratingsAbove(c, tourScope, row->at(0).toDouble()) + 1 : 1;
    });
    return place;
}

QList<TourAccount> SqlRepository::topAccounts(int limit) {
    QList<TourAccount> top;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto rows =
            c.all(QStringLiteral("SELECT %1 FROM tour_accounts"
                                 " ORDER BY rating DESC, sessions DESC, nick ASC LIMIT ?")
                      .arg(accountColumns),
                  {limit});
        for (const Row& r : rows)
            top.append(accountFrom(r));
        placeInOrder(top);
    });
    return top;
}

qint64 SqlRepository::countAccounts() {
    qint64 n = 0;
    inTransaction(Access::Read, [&](Connection& c) { n = keptCount(c, accountsCount); });
    return n;
}

void SqlRepository::publishTable(const GameTable& t, qint64 now, qint64 expiredBefore) {
    inTransaction(Access::Write, [&](Connection& c) {
        c.run("DELETE FROM open_tables WHERE opened_at < ?", {expiredBefore});
        c.run("INSERT INTO open_tables (nick, gid, rating, ip, port, opened_at)"
              " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (nick) DO UPDATE SET gid = excluded.gid,"
              " rating = excluded.rating, ip = excluded.ip, port = excluded.port,"
              " opened_at = excluded.opened_at",
              {t.nick, t.gid, t.rating, t.ip, t.port, now});
    });
}

QList<GameTable> SqlRepository::listTables(int gid, qint64 notBefore, int limit) {
    QList<GameTable> tables;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto rows = c.all("SELECT gid, nick, rating, ip, port FROM open_tables"
                                " WHERE gid = ? AND opened_at >= ?"
                                " ORDER BY opened_at DESC, nick ASC LIMIT ?",
                                {gid, notBefore, limit});
        for (const Row& r : rows)
            tables.append(
                {r[0].toInt(), r[1].toString(), r[2].toDouble(), r[3].toString(), r[4].toInt()});
    });
    return tables;
}

void SqlRepository::removeTable(const QString& nick) {
    inTransaction(Access::Write,
                  [&](Connection& c) { c.run("DELETE FROM open_tables WHERE nick = ?", {nick}); });
}

// ---- Record board --------------------------------------------------------------

namespace {
const char* entryColumns = "id, board, score, nick, country, city, r07, r08, r09, r10";

BoardEntry entryFrom(const Row& r) {
    BoardEntry e;
    e.id = r[0].toLongLong();
    e.board = r[1].toInt();
    e.score = r[2].toLongLong();
    e.nick = r[3].toString();
    e.country = r[4].toString();
    e.city = r[5].toString();
    e.r07 = r[6].toString();
    e.r08 = r[7].toString();
    e.r09 = r[8].toString();
    e.r10 = r[9].toString();
    return e;
}
} // namespace

namespace {

// Takes one of the member's completed cycles (`game` statistics: games /
// cycleGames) not yet used by an entry: one statement on the member's own
// row, so two entries at once (from any server process) cannot both take the
// last one, and entries trimmed off the board are still counted.
// One of the cycles the member's finished games completed, with the score of
// the last one.
bool takeCycle(SqlRepository::Connection& c, const Repository::AwardRule& rule, qint64 score) {
    return c.run("UPDATE member_stats SET cycle_entries = cycle_entries + 1"
                 " WHERE member_id = ? AND game = ? AND cycle_entries < (SELECT g.cycles FROM"
                 " rated_games g WHERE g.member_id = ? AND g.game = ? AND g.cycle_score = ?)",
                 {rule.memberId, rule.game, rule.memberId, rule.game, score}) == 1;
}

// A message on a numbered board: it gets the board's next number (1, 2, ...)
// and the messages older than the newest `keep` go. Unique and gapless: the
// counter row is held from the numbering to the commit, so a request that
// fails takes no number. On PostgreSQL messages normally go together
// (addMessages); one alone is one statement here, run in the same lane
// (Access::Numbered).
void addMessage(SqlRepository::Connection& c, BoardEntry& e, int keep) {
    const QString counter = "INSERT INTO board_numbers (board, last) VALUES (?, 1)"
                            " ON CONFLICT (board) DO UPDATE SET last = board_numbers.last + 1"
                            " RETURNING last";
    const QVariant member; // messages belong to no member
    if (c.postgres()) {
        const auto row = c.one(
            "WITH n AS (" + counter +
                "), e AS (INSERT INTO entries (board, score, nick, country, city, r07, r08, r09,"
                " r10, member_id) SELECT ?, n.last, ?, ?, ?, ?, ?, ?, ?, ? FROM n RETURNING id,"
                " score), d AS (DELETE FROM entries WHERE board = ? AND ? > 0 AND"
                " score <= (SELECT last FROM n) - ?) SELECT id, score FROM e",
            {e.board, e.board, e.nick, e.country, e.city, e.r07, e.r08, e.r09, e.r10, member,
             e.board, keep, keep});
        e.id = row->at(0).toLongLong();
        e.score = row->at(1).toLongLong();
        return;
    }
    e.score = c.number(counter, {e.board});
    e.id =
        c.number("INSERT INTO entries (board, score, nick, country, city, r07, r08, r09,"
                 " r10, member_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                 {e.board, e.score, e.nick, e.country, e.city, e.r07, e.r08, e.r09, e.r10, member});
    if (keep > 0)
        c.run("DELETE FROM entries WHERE board = ? AND score <= ?", {e.board, e.score - keep});
}

// The messages of one numbered board waiting together, numbered in their
// order by one statement (PostgreSQL): one round trip and one flush of the log
// for all of them, and the counter row taken once.
void addMessages(SqlRepository::Connection& c, const std::vector<BoardEntry*>& batch, int keep) {
    const int board = batch.front()->board;
    const qint64 count = qint64(batch.size());
    QStringList rows;
    QVariantList binds{board, count};
    for (size_t i = 0; i < batch.size(); ++i) {
        const BoardEntry& e = *batch[i];
        rows << QStringLiteral("(%1, ?, ?, ?, ?, ?, ?, ?)").arg(i + 1);
        binds << e.nick << e.country << e.city << e.r07 << e.r08 << e.r09 << e.r10;
    }
    binds << board << count << board << keep << keep;
    const QString sql =
        "WITH n AS (INSERT INTO board_numbers (board, last) VALUES (?, ?) ON CONFLICT (board)"
        " DO UPDATE SET last = board_numbers.last + excluded.last RETURNING last),"
        " v (ord, nick, country, city, r07, r08, r09, r10) AS (VALUES " +
        rows.join(", ") +
        "), e AS (INSERT INTO entries (board, score, nick, country, city, r07, r08, r09, r10)"
        " SELECT ?, n.last - ? + v.ord, v.nick, v.country, v.city, v.r07, v.r08, v.r09, v.r10"
        " FROM n, v RETURNING id, score), d AS (DELETE FROM entries WHERE board = ? AND ? > 0"
        " AND score <= (SELECT last FROM n) - ?) SELECT id, score FROM e ORDER BY score";
    const auto numbered = c.allList(sql, binds);
    if (size_t(numbered.size()) != batch.size())
        throw StorageError("messages and their numbers do not match");
    for (size_t i = 0; i < batch.size(); ++i) {
        batch[i]->id = numbered[qsizetype(i)].at(0).toLongLong();
        batch[i]->score = numbered[qsizetype(i)].at(1).toLongLong();
    }
}

// Boards are trimmed on every TrimEvery-th entry (by id) only, so the walk to
// the keep-th entry is shared by many writes; between trims a board holds a
// few dozen entries more than it keeps.
constexpr qint64 TrimEvery = 32;

// Drops the entries ranked after the first `keep`. On PostgreSQL an entry
// that another request is dropping already is left to it: two trims at once
// never wait for each other (nor deadlock over rows taken in another order).
void trimBoard(SqlRepository::Connection& c, int board, int keep) {
    const auto last = c.one("SELECT score, id FROM entries WHERE board = ?"
                            " ORDER BY score DESC, id ASC LIMIT 1 OFFSET ?",
                            {board, keep});
    if (!last)
        return;
    const QString below = "SELECT id FROM entries WHERE board = ? AND (score < ? OR"
                          " (score = ? AND id >= ?))";
    c.run("DELETE FROM entries WHERE id IN (" + below +
              (c.postgres() ? " FOR UPDATE SKIP LOCKED)" : ")"),
          {board, last->at(0), last->at(0), last->at(1)});
}

// Writes a score board's entry and finds its place, counted along the rank
// index and never past the kept entries (on PostgreSQL in one statement).
void placeEntry(SqlRepository::Connection& c, BoardEntry& e, qint64 memberId, int keep) {
    const QString insert = "INSERT INTO entries (board, score, nick, country, city, r07, r08, r09,"
                           " r10, member_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id";
    const QString ahead = "SELECT COUNT(*) + 1 FROM (SELECT 1 FROM entries WHERE board = ?"
                          " AND (score > ? OR (score = ? AND id < %1)) LIMIT ?) AS ahead";
    const QVariant member = memberId ? QVariant(memberId) : QVariant();
    if (c.postgres()) {
        const auto row =
            c.one("WITH e AS (" + insert + ") SELECT e.id, (" + ahead.arg("e.id") + ") FROM e",
                  {e.board, e.score, e.nick, e.country, e.city, e.r07, e.r08, e.r09, e.r10, member,
                   e.board, e.score, e.score, keep});
        e.id = row->at(0).toLongLong();
        e.place = row->at(1).toLongLong();
        return;
    }
    e.id = c.number(
        insert, {e.board, e.score, e.nick, e.country, e.city, e.r07, e.r08, e.r09, e.r10, member});
    e.place = c.number(ahead.arg("?"), {e.board, e.score, e.score, e.id, keep});
}

} // namespace

// On PostgreSQL the messages of a process that wait at one moment go to the
// database together (addMessages), one round at a time per board.
BoardEntry SqlRepository::addMessageTogether(const BoardEntry& in, int keep) {
    // The whole wait counts as the request's database time.
    const double before = databaseSeconds;
    const auto start = std::chrono::steady_clock::now();
    const auto account = qScopeGuard([&] {
        databaseSeconds =
            before +
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    BoardEntry e = in;
    std::unique_lock lock(messagesMutex_);
    std::shared_ptr<MessageRound>& gathering = gatheringMessages_[e.board];
    if (!gathering)
        gathering = std::make_shared<MessageRound>();
    const std::shared_ptr<MessageRound> round = gathering;
    round->entries.push_back(&e);
    if (round->entries.size() > 1) { // another caller sends this round
        messageRoundDone_.wait(lock, [&] { return round->done; });
        if (round->error)
            std::rethrow_exception(round->error);
        e.place = 1;
        return e;
    }
    messageRoundDone_.wait(lock, [&] { return !sendingMessages_.contains(e.board); });
    gatheringMessages_.remove(e.board); // later callers gather the next round
    sendingMessages_.insert(e.board);
    lock.unlock();
    std::exception_ptr error;
    try {
        inTransaction(Access::Numbered,
                      [&](Connection& c) { addMessages(c, round->entries, keep); });
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    sendingMessages_.remove(e.board);
    round->error = error;
    round->done = true;
    messageRoundDone_.notify_all();
    if (error)
        std::rethrow_exception(error);
    e.place = 1;
    return e;
}

BoardEntry SqlRepository::addEntry(const BoardEntry& in, bool numbered, int keep,
                                   const AwardRule& award) {
    if (numbered && pool_ && !award.memberId)
        return addMessageTogether(in, keep);
    BoardEntry e = in;
    inTransaction(numbered ? Access::Numbered : Access::Write, [&](Connection& c) {
        e = in;
        if (award.memberId && !takeCycle(c, award, in.score)) {
            e.place = 0;
            return;
        }
        if (numbered) {
            // The newest message: the highest number, first on the board.
            addMessage(c, e, keep);
            e.place = 1;
            return;
        }
        placeEntry(c, e, award.memberId, keep);
        if (keep > 0 && e.id % TrimEvery == 0)
            trimBoard(c, e.board, keep);
        const qint64 amount = e.place == 1    ? award.firstPlace
                              : e.place <= 10 ? award.topTenPlace
                                              : 0;
        if (award.memberId && amount > 0) {
            c.run("UPDATE members SET balance = balance + ? WHERE id = ?",
                  {amount, award.memberId});
            c.run("UPDATE entries SET award = ? WHERE id = ?", {amount, e.id});
            e.award = amount;
        }
    });
    return e;
}

QList<BoardEntry> SqlRepository::readBoard(int board, int limit) {
    QList<BoardEntry> list;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto rows = c.all(QStringLiteral("SELECT %1 FROM entries WHERE board = ?"
                                               " ORDER BY score DESC, id ASC LIMIT ?")
                                    .arg(entryColumns),
                                {board, limit});
        for (const Row& r : rows) {
            list.append(entryFrom(r));
            list.last().place = list.size();
        }
    });
    return list;
}

QList<BoardEntry> SqlRepository::readOwnEntries(int board, const QString& nick, const QString& city,
                                                int limit) {
    QList<BoardEntry> list;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto rows =
            c.all("SELECT e.id, e.board, e.score, e.nick, e.country, e.city, e.r07, e.r08, e.r09,"
                  " e.r10, (SELECT COUNT(*) FROM entries o WHERE o.board = e.board AND"
                  " (o.score > e.score OR (o.score = e.score AND o.id < e.id))) + 1"
                  " FROM entries e WHERE e.board = ? AND e.nick = ? AND e.city = ?"
                  " ORDER BY e.score DESC, e.id ASC LIMIT ?",
                  {board, nick, city, limit});
        for (const Row& r : rows) {
            list.append(entryFrom(r));
            list.last().place = r[10].toLongLong();
        }
    });
    return list;
}

qint64 SqlRepository::countEntries(int board) {
    qint64 n = 0;
    inTransaction(Access::Read, [&](Connection& c) {
        n = c.number("SELECT COUNT(*) FROM entries WHERE board = ?", {board});
    });
    return n;
}

// ---- World statistics ------------------------------------------------------------

void SqlRepository::reportStart(int gid, bool unique) {
    inTransaction(Access::Write, [&](Connection& c) {
        c.run("INSERT INTO world_stats (gid, shard, starts, uniq) VALUES (?, ?, 1, ?)"
              " ON CONFLICT (gid, shard) DO UPDATE SET starts = world_stats.starts + 1,"
              " uniq = world_stats.uniq + excluded.uniq",
              {gid, c.shard(), qint64(unique ? 1 : 0)});
    });
}

void SqlRepository::reportLike(int gid, const QString& nick) {
    inTransaction(Access::Write, [&](Connection& c) {
        c.run("INSERT INTO world_stats (gid, shard, likes) VALUES (?, ?, 1)"
              " ON CONFLICT (gid, shard) DO UPDATE SET likes = world_stats.likes + 1",
              {gid, c.shard()});
        c.run("INSERT INTO world_likes (gid, last_like) VALUES (?, ?)"
              " ON CONFLICT (gid) DO UPDATE SET last_like = excluded.last_like",
              {gid, nick});
    });
}

void SqlRepository::reportGame(int gid, const std::array<qint64, 12>& r) {
    inTransaction(Access::Write, [&](Connection& c) {
        c.run("INSERT INTO world_stats (gid, shard, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11,"
              " r12) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
              " ON CONFLICT (gid, shard) DO UPDATE SET"
              " r1 = world_stats.r1 + excluded.r1, r2 = world_stats.r2 + excluded.r2,"
              " r3 = world_stats.r3 + excluded.r3, r4 = world_stats.r4 + excluded.r4,"
              " r5 = world_stats.r5 + excluded.r5, r6 = world_stats.r6 + excluded.r6,"
              " r7 = world_stats.r7 + excluded.r7, r8 = world_stats.r8 + excluded.r8,"
              " r9 = world_stats.r9 + excluded.r9, r10 = world_stats.r10 + excluded.r10,"
              " r11 = world_stats.r11 + excluded.r11, r12 = world_stats.r12 + excluded.r12",
              {gid, c.shard(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10],
               r[11]});
    });
}

WorldStats SqlRepository::readWorld(int gid) {
    WorldStats w;
    inTransaction(Access::Read, [&](Connection& c) {
        auto r = c.one("SELECT COALESCE(SUM(starts), 0), COALESCE(SUM(uniq), 0),"
                       " COALESCE(SUM(likes), 0), COALESCE(SUM(r1), 0), COALESCE(SUM(r2), 0),"
                       " COALESCE(SUM(r3), 0), COALESCE(SUM(r4), 0), COALESCE(SUM(r5), 0),"
                       " COALESCE(SUM(r6), 0), COALESCE(SUM(r7), 0), COALESCE(SUM(r8), 0),"
                       " COALESCE(SUM(r9), 0), COALESCE(SUM(r10), 0), COALESCE(SUM(r11), 0),"
                       " COALESCE(SUM(r12), 0), (SELECT last_like FROM world_likes WHERE gid = ?)"
                       " FROM world_stats WHERE gid = ?",
                       {gid, gid});
        w.starts = r->at(0).toLongLong();
        w.uniqueStarts = r->at(1).toLongLong();
        w.likes = r->at(2).toLongLong();
        for (int i = 0; i < 12; ++i)
            w.counters[i] = r->at(3 + i).toLongLong();
        w.lastLike = r->at(15).toString();
    });
    return w;
}

// ---- Shared counts ------------------------------------------------------------------

namespace {
// Every this many count changes of a process, the counts past their time go.
constexpr unsigned ForgetEvery = 256;

FailureCount countFrom(const Row& r) {
    return {r[0].toInt(), r[1].toLongLong(), r[2].toLongLong(), r[3].toLongLong(),
            r[4].toLongLong()};
}
const char* countColumns = "failures, last_ms, locked_until, leak_from, forget_at";
} // namespace

std::optional<FailureCount> SqlRepository::readCount(const QString& table, const QString& key) {
    std::optional<FailureCount> count;
    inTransaction(Access::Read, [&](Connection& c) {
        const auto r = c.one(QStringLiteral("SELECT %1 FROM limit_counts WHERE name = ? AND"
                                            " count_key = ?")
                                 .arg(countColumns),
                             {table, key});
        if (r)
            count = countFrom(*r);
    });
    return count;
}

namespace {
const char* upsertCount =
    "INSERT INTO limit_counts (name, count_key, failures, last_ms, locked_until, leak_from,"
    " forget_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (name, count_key) DO UPDATE SET"
    " failures = excluded.failures, last_ms = excluded.last_ms,"
    " locked_until = excluded.locked_until, leak_from = excluded.leak_from,"
    " forget_at = excluded.forget_at";

QVariantList countBinds(const QString& table, const QString& key, const FailureCount& c) {
    return {table, key, c.failures, c.last, c.lockedUntil, c.leakFrom, c.forgetAt};
}

// The key of a remembered count.
QString countId(const QString& table, const QString& key) {
    return table + QLatin1Char('\n') + key;
}
} // namespace

// SQLite: read and write in one transaction of the one writer. PostgreSQL:
// no lock is held across round trips; the count is read, changed here and
// written back only if nobody changed it meanwhile (else read again), each
// statement committed on its own without waiting for the log flush (a crash
// may forget the last few counts, never anything acknowledged to a member).
void SqlRepository::changeCount(const QString& table, const QString& key, qint64 now,
                                const CountChange& change) {
    const bool sweep = countChanges_.fetch_add(1) % ForgetEvery == 0;
    const QString id = countId(table, key);
    inTransaction(Access::Count, [&](Connection& c) {
        const QString read = QStringLiteral("SELECT %1 FROM limit_counts WHERE name = ? AND"
                                            " count_key = ?")
                                 .arg(countColumns);
        std::optional<FailureCount> before = c.postgres() ? rememberedCount(id) : std::nullopt;
        bool known = before.has_value();
        for (int attempt = 0;; ++attempt) {
            if (!known) {
                const auto r = c.one(read, {table, key});
                before = r ? std::optional<FailureCount>(countFrom(*r)) : std::nullopt;
            }
            const FailureCount after = change(before);
            if (!c.postgres()) {
                c.runList(upsertCount, countBinds(table, key, after));
                break;
            }
            // Each miss of a count just read means another change went in:
            // progress is certain.
            if (compareAndSet(c, table, key, after, before)) {
                rememberCount(id, after);
                break;
            }
            known = false;
            if (attempt == 1000)
                throw StorageError("a shared count kept changing under this request");
        }
        if (sweep)
            c.run("DELETE FROM limit_counts WHERE forget_at < ?", {now});
    });
}

// Writes the count only if it is still `before` (absent: still absent).
bool SqlRepository::compareAndSet(Connection& c, const QString& table, const QString& key,
                                  const FailureCount& after,
                                  const std::optional<FailureCount>& before) {
    if (!before)
        return c.runList(QString::fromLatin1(upsertCount).section(" ON CONFLICT", 0, 0) +
                             " ON CONFLICT (name, count_key) DO NOTHING",
                         countBinds(table, key, after)) == 1;
    return c.runList("UPDATE limit_counts SET failures = ?, last_ms = ?, locked_until = ?,"
                     " leak_from = ?, forget_at = ? WHERE name = ? AND count_key = ? AND"
                     " failures = ? AND last_ms = ? AND locked_until = ? AND leak_from = ?",
                     {after.failures, after.last, after.lockedUntil, after.leakFrom, after.forgetAt,
                      table, key, before->failures, before->last, before->lockedUntil,
                      before->leakFrom}) == 1;
}

namespace {
// Enough for the keys that change often; the others are read when they next change.
constexpr qsizetype RememberedCounts = 4096;
} // namespace

std::optional<FailureCount> SqlRepository::rememberedCount(const QString& id) {
    std::lock_guard lock(countsMutex_);
    const auto it = rememberedCounts_.constFind(id);
    if (it == rememberedCounts_.cend())
        return std::nullopt;
    return *it;
}

void SqlRepository::rememberCount(const QString& id, const std::optional<FailureCount>& count) {
    std::lock_guard lock(countsMutex_);
    if (!count) {
        rememberedCounts_.remove(id);
        return;
    }
    if (rememberedCounts_.size() >= RememberedCounts && !rememberedCounts_.contains(id))
        rememberedCounts_.clear();
    rememberedCounts_.insert(id, *count);
}

void SqlRepository::forgetCount(const QString& table, const QString& key) {
    rememberCount(countId(table, key), std::nullopt);
    inTransaction(Access::Count, [&](Connection& c) {
        c.run("DELETE FROM limit_counts WHERE name = ? AND count_key = ?", {table, key});
    });
}

QList<std::pair<QString, FailureCount>> SqlRepository::lockedCounts(const QString& table,
                                                                    qint64 now, int limit) {
    QList<std::pair<QString, FailureCount>> out;
    inTransaction(Access::Read, [&](Connection& c) {
        out.clear();
        const auto rows = c.all(QStringLiteral("SELECT count_key, %1 FROM limit_counts"
                                               " WHERE name = ? AND locked_until > ?"
                                               " ORDER BY locked_until DESC LIMIT ?")
                                    .arg(countColumns),
                                {table, now, limit});
        for (const Row& r : rows)
            out.append({r[0].toString(), countFrom(r.mid(1))});
    });
    return out;
}

bool SqlRepository::knownAddress(const QString& account, const QString& address) {
    bool known = false;
    inTransaction(Access::Read, [&](Connection& c) {
        known = c.one("SELECT 1 FROM login_addresses WHERE account = ? AND address = ?",
                      {account, address})
                    .has_value();
    });
    return known;
}

void SqlRepository::rememberAddress(const QString& account, const QString& address, qint64 now,
                                    int keep) {
    inTransaction(Access::Count, [&](Connection& c) {
        c.run("INSERT INTO login_addresses (account, address, seen_ms) VALUES (?, ?, ?)"
              " ON CONFLICT (account, address) DO UPDATE SET seen_ms = excluded.seen_ms",
              {account, address, now});
        c.run("DELETE FROM login_addresses WHERE account = ? AND address NOT IN"
              " (SELECT address FROM login_addresses WHERE account = ?"
              " ORDER BY seen_ms DESC LIMIT ?)",
              {account, account, keep});
    });
}

} // namespace talvern::club
