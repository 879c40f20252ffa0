/*
 * Runs the club server executable as a child process for tests and talks to it. ClubProcess gives
 * each instance a private directory with a config file and either a SQLite file or a freshly
 * created PostgreSQL database, runs the server once with --init, then starts it and reads its port
 * from the log. Requests go through httplib or a raw socket, while query and seedStatistics reach
 * the same database directly. ChildProcess wraps posix_spawn and waitpid, and a shared set of live
 * pids lets a sanitizer report kill every server before the test run aborts.
 */
#include "clubprocess.h"

#include "sqlrepository.h"

#include "core/cp1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvern::testing {

namespace {
// Gives each ClubProcess its own number for connection and database names, e.g. the third one
// built in a run gets "test-2" and "club_<pid>_2".
std::atomic<int> counter{0};

// The children started and not yet seen to end: a run that aborts on a
// sanitizer report kills them first, so that no server outlives its test.
std::mutex childrenMutex;
std::set<pid_t> liveChildren;

// Called with live true right after a successful spawn, and with false once running() sees the
// child gone.
void noteChild(pid_t pid, bool live) {
    std::lock_guard lock(childrenMutex);
    if (live)
        liveChildren.insert(pid);
    else
        liveChildren.erase(pid);
}

// Kills every pid still recorded while holding the lock, then releases the lock before aborting
// the whole test process.
[[noreturn]] void abortWithChildren() {
    {
        std::lock_guard lock(childrenMutex);
        for (pid_t pid : liveChildren)
            ::kill(pid, SIGKILL);
    }
    std::abort();
}

// Registers a Qt SQL connection under name, using the SQLite driver with a file path or the
// PostgreSQL driver with host, port, user and database name, and opens it.
QSqlDatabase openDatabase(const club::DatabaseAddress& a, const QString& name) {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(a.backend == club::Backend::Sqlite ? "QSQLITE" : "QPSQL", name);
    if (a.backend == club::Backend::Sqlite) {
        db.setDatabaseName(a.sqlitePath);
    } else {
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setDatabaseName(a.name);
    }
    db.open();
    return db;
}

// The server of this build, or another one named by TALVERN_TEST_CLUB_EXE
// (to run the tests against an earlier build).
QString serverExecutable() {
    const QString other = qEnvironmentVariable("TALVERN_TEST_CLUB_EXE");
    return other.isEmpty() ? QStringLiteral(TALVERN_CLUB_EXE) : other;
}

// Expects a URL that parses; the error text is not kept.
club::DatabaseAddress addressOf(const QString& url) {
    QString error;
    return club::DatabaseAddress::parse(url, &error).value();
}
} // namespace

// Reads the admin URL that the test services script leaves in the build directory; when the file
// is missing it writes the reason through why, which must therefore not be null, and returns an
// empty string.
QString ClubProcess::postgresAdminUrl(QString* why) {
    QFile file(QStringLiteral(TALVERN_TEST_BUILD_DIR "/test-postgres/url"));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no PostgreSQL test server: scripts/test-services.sh could not "
                              "start one (see build/test-postgres/*.log)");
        return {};
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// SQLite keeps its file inside dir_, so the file goes away with the directory. PostgreSQL gets a
// database per process and instance, dropped first in case a crashed run left one with the same
// name.
ClubProcess::ClubProcess(Db db, const QString& extraConfig) : db_(db) {
    const int n = counter.fetch_add(1);
    connection_ = QStringLiteral("test-%1").arg(n);
    if (db == Db::Sqlite) {
        database_ = QStringLiteral("sqlite:") + dir_.path() + QStringLiteral("/club.sqlite");
    } else {
        QString why;
        pgAdmin_ = postgresAdminUrl(&why);
        pgName_ = QStringLiteral("club_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        {
            QSqlDatabase admin = openDatabase(addressOf(pgAdmin_), connection_ + "-admin");
            QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + pgName_);
            QSqlQuery(admin).exec("CREATE DATABASE " + pgName_);
        }
        QSqlDatabase::removeDatabase(connection_ + "-admin");
        // The club URL is the admin URL with its database swapped, e.g. "…:5432/postgres?user=u"
        // becomes "…:5432/club_1234_0?user=u"; this relies on the admin URL containing
        // "/postgres?".
        database_ = QString(pgAdmin_).replace(QStringLiteral("/postgres?"),
                                              QStringLiteral("/") + pgName_ + u'?');
    }
    QFile config(dir_.path() + QStringLiteral("/club.ini"));
    config.open(QIODevice::WriteOnly);
    // Port 0 lets the system choose a free port, which start() later reads from the server's log.
    config.write(QStringLiteral("[server]\nlisten=127.0.0.1:0\nthreads=16\n"
                                "[avatars]\nfolder=%1/avatars\n")
                     .arg(dir_.path())
                     .toUtf8());
    // Appended verbatim after [avatars], so keys without their own section header land in that
    // section.
    config.write(extraConfig.toUtf8());
}

// The byte arrays in texts must outlive the spawn, since argv only points into them. Stdin and
// stdout go to /dev/null, stderr is appended to the log file, and descriptors from 3 up are closed
// so the child inherits none of the test's sockets. If posix_spawn fails, running_ stays false.
ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QString& logFile) {
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& a : arguments)
        texts.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const QByteArray log = logFile.toLocal8Bit();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, log.constData(), O_WRONLY | O_APPEND | O_CREAT,
                                     0644);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        pid_ = pid;
        running_ = true;
        noteChild(pid, true);
    }
    posix_spawn_file_actions_destroy(&files);
}

// Kills a child still running and waits for it, so that it is reaped rather than left behind.
ChildProcess::~ChildProcess() {
    if (running()) {
        signal(SIGKILL);
        waitForEnd(5000);
    }
}

// Polls without blocking. A reaped child records its exit status, or -1 if a signal ended it. An
// error other than EINTR, such as the child having been reaped elsewhere, also counts as ended.
// Once ended, the pid leaves the shared set.
bool ChildProcess::running() {
    if (!running_)
        return false;
    int status = 0;
    const pid_t ended = ::waitpid(pid_t(pid_), &status, WNOHANG);
    if (ended == pid_t(pid_)) {
        running_ = false;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (ended < 0 && errno != EINTR) {
        running_ = false; // not ours to wait for any more
    }
    if (!running_)
        noteChild(pid_t(pid_), false);
    return running_;
}

// Uses the cached running_ flag and does not poll, so a child that has just ended may still be
// signalled.
void ChildProcess::signal(int number) {
    if (running_)
        ::kill(pid_t(pid_), number);
}

// Checks every 2 ms; returns false on timeout, leaving the child running, and true once it has
// been reaped. With ms 0 it checks once.
bool ChildProcess::waitForEnd(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (running()) {
        if (timer.elapsed() >= ms)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Gives -1 while the child runs or after a signal ended it.
int ChildProcess::exitCode() const {
    return running_ ? -1 : exitCode_;
}

// Order matters: the server is killed first so its log is complete before it is scanned, then the
// direct connection is closed before the PostgreSQL database is dropped; WITH (FORCE) ends any
// sessions still open on it.
ClubProcess::~ClubProcess() {
    if (process_ && process_->running())
        kill9();
    // A server built with sanitizers reports into its log and may go on
    // answering: such a report fails the run that caused it.
    if (const QString report = sanitizerReport(); !report.isEmpty()) {
        std::fprintf(stderr, "talvern-club reported:\n%s\n", qPrintable(report));
        abortWithChildren();
    }
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    if (db_ == Db::Postgres) {
        {
            QSqlDatabase admin = openDatabase(addressOf(pgAdmin_), connection_ + "-admin");
            QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        }
        QSqlDatabase::removeDatabase(connection_ + "-admin");
    }
}

// Makes this instance use the other's database without running --init again. The other instance
// still drops a PostgreSQL database when it is destroyed.
void ClubProcess::useDatabaseOf(const ClubProcess& other) {
    database_ = other.database_;
    initialised_ = true;
}

// Runs the server with the same config and database plus arguments, logging into the same
// server.log. Gives -1 after 30 s or if a signal ended it.
int ClubProcess::runToEnd(const QStringList& arguments) {
    ChildProcess run(
        serverExecutable(),
        QStringList{"--config", dir_.path() + QStringLiteral("/club.ini"), "--db", database_} +
            arguments,
        dir_.path() + QStringLiteral("/server.log"));
    if (!run.waitForEnd(30000))
        return -1; // killed as `run` goes
    return run.exitCode();
}

// The first start runs --init; a failure there leaves initialised_ false so the next start tries
// again.
bool ClubProcess::start(const QStringList& arguments) {
    if (!initialised_) {
        if (runToEnd({"--init"}) != 0)
            return false;
        initialised_ = true;
    }
    // Only log output after this offset is searched, so a "listening on" line from an earlier run
    // cannot give a stale port.
    const qint64 logStart = QFile(dir_.path() + QStringLiteral("/server.log")).size();
    process_ = std::make_unique<ChildProcess>(
        serverExecutable(),
        QStringList{"--config", dir_.path() + QStringLiteral("/club.ini"), "--db", database_} +
            arguments,
        dir_.path() + QStringLiteral("/server.log"));
    if (!process_->started())
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        const auto match = listening.match(log().mid(logStart));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return true;
        }
        // Serves as a 20 ms pause and also stops the wait early if the server exits before it
        // listens.
        if (process_->waitForEnd(20))
            return false;
    }
    return false;
}

// Needs a started process; process_ must not be null.
void ClubProcess::kill9() {
    process_->signal(SIGKILL);
    process_->waitForEnd(5000);
}

// Gives the exit code after SIGTERM, or -1 on a 10 s timeout or a death by signal; a child left
// running is killed by the destructor.
int ClubProcess::terminate() {
    process_->signal(SIGTERM);
    if (!process_->waitForEnd(10000))
        return -1;
    return process_->exitCode();
}

// 0 before the first start.
qint64 ClubProcess::pid() const {
    return process_ ? process_->pid() : 0;
}

// Searches the whole log, across every start, for the first sanitizer marker and returns at most
// 6000 characters from it; empty means no report.
QString ClubProcess::sanitizerReport() const {
    static const QRegularExpression report(
        QStringLiteral("(ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|"
                       "WARNING: ThreadSanitizer|runtime error:)"));
    const QString text = log();
    const auto match = report.match(text);
    return match.hasMatch() ? text.mid(match.capturedStart(), 6000) : QString();
}

// Rereads the whole file on each call; a missing file gives an empty string.
QString ClubProcess::log() const {
    QFile file(dir_.path() + QStringLiteral("/server.log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

namespace {
// A request that failed gives a default reply. The body is kept raw and decoded from CP1251.
// Header names are lowercased so lookups need not match case.
HttpReply toReply(const httplib::Result& res) {
    HttpReply r;
    if (!res)
        return r;
    r.status = res->status;
    r.bytes = QByteArray::fromStdString(res->body);
    r.text = fromCp1251(r.bytes);
    for (const auto& [name, value] : res->headers)
        r.headers.insert(QByteArray::fromStdString(name).toLower(),
                         QByteArray::fromStdString(value));
    return r;
}
} // namespace

// Builds a new client per request with a 30 s read timeout; X-Forwarded-For is sent only when
// forwardedFor is not empty.
HttpReply ClubProcess::postRaw(const char* page, const QByteArray& body,
                               const QString& forwardedFor) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    httplib::Headers headers;
    if (!forwardedFor.isEmpty())
        headers.emplace("X-Forwarded-For", forwardedFor.toStdString());
    return toReply(
        client.Post(page, headers, body.toStdString(), "application/x-www-form-urlencoded"));
}

// Throws std::invalid_argument when the request table rejects the values, e.g. a wrong count, so a
// malformed request is never sent.
HttpReply ClubProcess::send(clubrequests::Request request, const QStringList& values,
                            const QString& game) {
    const auto& e = clubrequests::entry(request);
    const auto body = clubrequests::buildRequestBody(e, values, game);
    if (!body)
        throw std::invalid_argument(std::string("wrong values for ") + e.name);
    return postRaw(clubrequests::pagePath(e.page), *body);
}

// Same as send but with a forwarded address and no game argument.
HttpReply ClubProcess::sendFrom(const QString& forwardedFor, clubrequests::Request request,
                                const QStringList& values) {
    const auto& e = clubrequests::entry(request);
    const auto body = clubrequests::buildRequestBody(e, values);
    if (!body)
        throw std::invalid_argument(std::string("wrong values for ") + e.name);
    return postRaw(clubrequests::pagePath(e.page), *body, forwardedFor);
}

HttpReply ClubProcess::get(const QString& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    return toReply(client.Get(path.toStdString()));
}

// Sends raw bytes and reads until the server closes, an error occurs, or waitMs passes without
// data, e.g. 1500 gives a timeout of {1 s, 500000 µs} per recv. MSG_NOSIGNAL keeps a closed peer
// from raising SIGPIPE. The result is empty if connect or the full send fails.
QByteArray ClubProcess::exchange(const QByteArray& request, int waitMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray received;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        timeval timeout{waitMs / 1000, (waitMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
    }
    ::close(fd);
    return received;
}

// Posts a multipart form with the bytes as file <nick>.jpg, plus nick and pw fields.
HttpReply ClubProcess::upload(const QByteArray& file, const QString& nick, const QString& pw) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    httplib::MultipartFormDataItems items = {
        {"file", file.toStdString(), (nick + ".jpg").toStdString(), "image/jpeg"},
        {"nick", nick.toStdString(), "", ""},
        {"pw", pw.toStdString(), "", ""},
    };
    return toReply(client.Post("/club/ava/upload", items));
}

// Opens the direct connection lazily on first use. Returns the first column of the first row, or
// an invalid QVariant if the statement fails or returns no rows.
QVariant ClubProcess::query(const QString& sql, const QVariantList& binds) {
    if (!QSqlDatabase::contains(connection_))
        openDatabase(addressOf(database_), connection_);
    QSqlQuery q(QSqlDatabase::database(connection_));
    // Without binds the statement runs unprepared (PostgreSQL prepares no DDL).
    bool done = false;
    if (binds.isEmpty()) {
        done = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        done = q.exec();
    }
    if (!done || !q.next())
        return {};
    QVariant v = q.value(0);
    q.finish();
    return v;
}

void ClubProcess::seedStatistics(const QString& nick, const std::array<qint64, 12>& v,
                                 qint64 cycleScore) {
    // Through the repository, so that what the club keeps in step with its
    // statistics (ranks, counts) follows.
    club::SqlRepository repo(addressOf(database_), club::OpenMode::Existing);
    const QString game = QLatin1String(clubrequests::GameIdentifier);
    const auto member = repo.findMember(nick);
    if (!member)
        throw std::invalid_argument("no such member: " + nick.toStdString());
    club::GameStats s;
    // The twelve values of v are assigned in this order, so v[0] is best and v[11] is r1.
    qint64* fields[] = {&s.best, &s.kon,  &s.win,  &s.won,  &s.nih,  &s.sco,
                        &s.konL, &s.winL, &s.wonL, &s.nihL, &s.scoL, &s.r1};
    for (int i = 0; i < 12; ++i)
        *fields[i] = v[size_t(i)];
    club::RatedGame rated;
    // One rated cycle per ten games, e.g. kon 37 gives 3 cycles.
    rated.cycles = s.kon / 10;
    rated.cycleScore = cycleScore;
    // The stats just read are passed as the expected old value; false means they changed in
    // between, which is reported as an exception.
    if (!repo.writeStats(member->id, game, repo.readStats(member->id, game), s, rated))
        throw std::runtime_error("the statistics changed while they were seeded");
}

} // namespace talvern::testing
