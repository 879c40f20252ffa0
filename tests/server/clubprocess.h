#pragma once
// Starts the real talvern-club on 127.0.0.1 (a free port) with a fresh
// database, SQLite or PostgreSQL, and talks to it over real HTTP.

#include "core/clubrequests.h"
#include "core/wire.h"

#include <QHostAddress>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <ostream>

namespace talvern::testing {

// A port on 127.0.0.1 that nothing listens on right now.
inline int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The configuration of a club on that port that hands out its own address
// in the path list.
inline QString clubConfigOn(int port) {
    return QStringLiteral("[server]\nlisten=127.0.0.1:%1\npublic_url=http://127.0.0.1:%1\n")
        .arg(port);
}

// A program started beside the test with posix_spawn: its standard output
// goes nowhere, its standard error to the end of `logFile`. (Not QProcess:
// QProcess on Linux starts its child with clone(CLONE_VM | CLONE_VFORK), and
// the ThreadSanitizer of GCC 12 takes that child for a fork and resets, in
// the memory it shares with the parent, the checker's record of the parent's
// threads and locks. The test process then looks as if it held no lock, and
// every later handoff between its threads is reported as a race.)
class ChildProcess {
public:
    ChildProcess(const QString& program, const QStringList& arguments, const QString& logFile);
    ~ChildProcess(); // a child still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    qint64 pid() const { return running_ ? pid_ : 0; }
    bool running(); // takes note of its end
    void signal(int number);
    // true when it ended within `ms`.
    bool waitForEnd(int ms);
    // Its exit code, or -1 while it runs or after a signal ended it.
    int exitCode() const;

private:
    int pid_ = 0;
    bool running_ = false;
    int exitCode_ = -1;
};

enum class Db { Sqlite, Postgres };
inline void PrintTo(Db db, std::ostream* os) {
    *os << (db == Db::Sqlite ? "SQLite" : "PostgreSQL");
}

struct HttpReply {
    int status = 0; // 0: no answer
    QString text;   // the body read as code page 1251
    QByteArray bytes;
    QMultiHash<QByteArray, QByteArray> headers; // names in lower case
};

class ClubProcess {
public:
    // The PostgreSQL address written by scripts/test-services.sh, or empty
    // with the reason in `why`.
    static QString postgresAdminUrl(QString* why);

    ClubProcess(Db db, const QString& extraConfig = {});
    ~ClubProcess();
    // Serves the database of `other` (already created) from now on: two
    // processes behind one proxy.
    void useDatabaseOf(const ClubProcess& other);

    // Runs talvern-club with this test's configuration and database and
    // `arguments` to its end; the exit code (-1: it did not end in time).
    int runToEnd(const QStringList& arguments);
    // The first start creates the database (--init, as an operator does
    // once); later starts open it as it is. false: the server did not come
    // up (see log()).
    bool start(const QStringList& arguments = {});
    void kill9();
    int terminate(); // SIGTERM; returns the exit code, -1 when it did not stop
    QString log() const;
    // The first report of a sanitizer (memory, undefined behaviour, data
    // race) in the server's log, or empty.
    QString sanitizerReport() const;
    int port() const { return port_; }
    qint64 pid() const;
    QString database() const { return database_; }
    QString folder() const { return dir_.path(); }

    // `forwardedFor`: sent as X-Forwarded-For (a club configured to trust it
    // then takes it as the caller's address).
    HttpReply postRaw(const char* page, const QByteArray& body, const QString& forwardedFor = {});
    // A request of the catalog, built from the values of its free fields in
    // order; a wrong number of values throws std::invalid_argument.
    HttpReply send(clubrequests::Request request, const QStringList& values,
                   const QString& game = QLatin1String(clubrequests::GameIdentifier));
    HttpReply sendFrom(const QString& forwardedFor, clubrequests::Request request,
                       const QStringList& values);
    HttpReply get(const QString& path);
    // Raw bytes over one TCP connection; what came back until the server
    // closed it or `waitMs` passed without more.
    QByteArray exchange(const QByteArray& request, int waitMs = 2000);
    HttpReply upload(const QByteArray& file, const QString& nick, const QString& pw);

    // One value from the server's database, read beside the server.
    QVariant query(const QString& sql, const QVariantList& binds = {});
    // Statistics of the game identifier as if the member had played them:
    // Best, Kon, Win, Won, Nih, Sco, KonL, WinL, WonL, NihL, ScoL, R1, with
    // Kon / 10 cycles completed, the last one scoring `cycleScore`. Written
    // beside the server (a club write takes one game at a time).
    void seedStatistics(const QString& nick, const std::array<qint64, 12>& counters,
                        qint64 cycleScore = 0);

private:
    Db db_;
    QTemporaryDir dir_;
    QString database_, pgName_, pgAdmin_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
    bool initialised_ = false;
    QString connection_;
};

} // namespace talvern::testing
