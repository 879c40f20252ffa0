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

#include <atomic>
#include <csignal>
#include <stdexcept>

namespace talvern::testing {

namespace {
std::atomic<int> counter{0};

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

club::DatabaseAddress addressOf(const QString& url) {
    QString error;
    return club::DatabaseAddress::parse(url, &error).value();
}
} // namespace

QString ClubProcess::postgresAdminUrl(QString* why) {
    QFile file(QStringLiteral(TALVERN_TEST_BUILD_DIR "/test-postgres/url"));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no PostgreSQL test server: scripts/test-services.sh could not "
                              "start one (see build/test-postgres/*.log)");
        return {};
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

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
        database_ = QString(pgAdmin_).replace(QStringLiteral("/postgres?"),
                                              QStringLiteral("/") + pgName_ + u'?');
    }
    QFile config(dir_.path() + QStringLiteral("/club.ini"));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("[server]\nlisten=127.0.0.1:0\nthreads=16\n"
                                "[avatars]\nfolder=%1/avatars\n")
                     .arg(dir_.path())
                     .toUtf8());
    config.write(extraConfig.toUtf8());
}

ClubProcess::~ClubProcess() {
    if (process_ && process_->state() != QProcess::NotRunning)
        kill9();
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

bool ClubProcess::start() {
    process_ = std::make_unique<QProcess>();
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(dir_.path() + QStringLiteral("/server.log"), QIODevice::Append);
    const qint64 logStart = QFile(dir_.path() + QStringLiteral("/server.log")).size();
    process_->start(QStringLiteral(TALVERN_CLUB_EXE),
                    {"--config", dir_.path() + QStringLiteral("/club.ini"), "--db", database_});
    if (!process_->waitForStarted(5000))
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
        if (process_->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

void ClubProcess::kill9() {
    ::kill(pid_t(process_->processId()), SIGKILL);
    process_->waitForFinished(5000);
}

int ClubProcess::terminate() {
    ::kill(pid_t(process_->processId()), SIGTERM);
    if (!process_->waitForFinished(10000))
        return -1;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

QString ClubProcess::log() const {
    QFile file(dir_.path() + QStringLiteral("/server.log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

namespace {
HttpReply toReply(const httplib::Result& res) {
    HttpReply r;
    if (!res)
        return r;
    r.status = res->status;
    r.bytes = QByteArray::fromStdString(res->body);
    r.text = fromCp1251(r.bytes);
    return r;
}
} // namespace

HttpReply ClubProcess::postRaw(const char* page, const QByteArray& body) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    return toReply(client.Post(page, body.toStdString(), "application/x-www-form-urlencoded"));
}

HttpReply ClubProcess::send(clubrequests::Request request, const QStringList& values,
                            const QString& game) {
    const auto& spec = clubrequests::spec(request);
    const auto body = clubrequests::buildRequestBody(spec, values, game);
    if (!body)
        throw std::invalid_argument(std::string("wrong values for ") + spec.name);
    return postRaw(clubrequests::pagePath(spec.page), *body);
}

HttpReply ClubProcess::get(const QString& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    return toReply(client.Get(path.toStdString()));
}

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

QVariant ClubProcess::query(const QString& sql, const QVariantList& binds) {
    if (!QSqlDatabase::contains(connection_))
        openDatabase(addressOf(database_), connection_);
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(sql);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        return {};
    QVariant v = q.value(0);
    q.finish();
    return v;
}

} // namespace talvern::testing
