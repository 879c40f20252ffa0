// The club at a given size: seeds a club database of N members (bulk
// statements, bench/club_scale_seed), starts the real talvern-club on it and
// times every request kind of the catalog, one request at a time on one
// keep-alive connection, printing p50 and p99 per kind.
//
//   club_scale --server build/server/talvern-club --db sqlite:/tmp/club.sqlite
//              --members 100000 [--requests 200] [--port 8479]
//
// The database must not exist yet (SQLite) or be empty (PostgreSQL). The
// server runs with the minimum password hash strength: a password check
// costs the same at every size (bench/club_attack.sh measures it at the
// real strength); what is measured here is what grows with the club.

#include "club_scale_seed.h"
#include "core/clubpaths.h"
#include "core/clubrequests.h"
#include "core/cp1251.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace talvern;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    QString server, db;
    qint64 members = 10000;
    int requests = 200;
    int port = 8479;
};

bool parse(const QStringList& args, Options& o) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool more = i + 1 < args.size();
        if (a == "--server" && more)
            o.server = args[++i];
        else if (a == "--db" && more)
            o.db = args[++i];
        else if (a == "--members" && more)
            o.members = args[++i].toLongLong();
        else if (a == "--requests" && more)
            o.requests = args[++i].toInt();
        else if (a == "--port" && more)
            o.port = args[++i].toInt();
        else
            return false;
    }
    return !o.server.isEmpty() && !o.db.isEmpty() && o.members >= 1000 && o.requests >= 10 &&
           o.port > 0 && o.port < 65536;
}

QString configText(int port) {
    return QStringLiteral(
               "[server]\nlisten=127.0.0.1:%1\npublic_url=http://127.0.0.1:%1\n"
               "[security]\nhash_strength=minimum\n"
               "[members]\nper_address=1000000\n"
               "[boards]\nwrites_per_address=100000000\n"
               "[limits]\ngame_seconds=0\ngame_report_seconds=0\nlaunch_report_seconds=0\n")
        .arg(port);
}

class Server {
public:
    Server(const Options& o, const QString& folder) {
        QFile config(folder + "/club.ini");
        config.open(QIODevice::WriteOnly);
        config.write(configText(o.port).toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process_.setStandardErrorFile(folder + "/club.log");
        process_.start(o.server, {"--config", config.fileName(), "--db", o.db});
        process_.waitForStarted(10000);
        log_ = folder + "/club.log";
    }
    QString log() const {
        QFile file(log_);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll().right(2000));
    }
    ~Server() {
        process_.terminate();
        if (!process_.waitForFinished(20000))
            process_.kill();
    }
    bool waitUntilUp(int port) {
        for (int i = 0; i < 300; ++i) {
            httplib::Client c("127.0.0.1", port);
            if (auto r = c.Get("/health"); r && r->status == 200)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

private:
    QProcess process_;
    QString log_;
};

struct KindResult {
    const char* name;
    double p50 = 0, p99 = 0;
    int failed = 0;  // no answer, or not status 200
    int refused = 0; // answered "no": the club refused what was asked
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

KindResult timeKind(httplib::Client& c, const clubrequests::CatalogEntry& e, const Options& o) {
    // A reply's status and body (status 0: no answer or values refused).
    const auto send = [&](const clubrequests::CatalogEntry& entry,
                          const QStringList& values) -> std::pair<int, QByteArray> {
        const auto body = clubrequests::buildRequestBody(entry, values);
        if (!body)
            return {0, {}};
        const auto reply = c.Post(clubrequests::pagePath(entry.page), body->toStdString(),
                                  "application/x-www-form-urlencoded");
        if (!reply)
            return {0, {}};
        return {reply->status, QByteArray::fromStdString(reply->body)};
    };
    const clubscale::Ask ask = [&](clubrequests::Request r, const QStringList& values) {
        return fromCp1251(send(clubrequests::entry(r), values).second);
    };
    KindResult out{e.name};
    std::vector<double> ms;
    for (int j = 0; j < o.requests; ++j) {
        const QStringList values = clubscale::sampleValues(e.id, o.members, j, ask);
        const auto t0 = Clock::now();
        const auto reply = send(e, values);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (reply.first != 200)
            ++out.failed;
        else if (const QByteArray body = reply.second.trimmed(); body == "no" || body == "$ no#")
            ++out.refused;
    }
    out.p50 = percentile(ms, 0.50);
    out.p99 = percentile(ms, 0.99);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) {
        std::fprintf(stderr, "usage: club_scale --server EXE --db sqlite:PATH|postgresql://..."
                             " --members N [--requests K] [--port P]\n");
        return 2;
    }
    QString error;
    const auto address = club::DatabaseAddress::parse(o.db, &error);
    if (!address) {
        std::fprintf(stderr, "club_scale: %s\n", qPrintable(error));
        return 2;
    }
    const char* db = address->backend == club::Backend::Sqlite ? "sqlite" : "postgresql";
    clubscale::SeedTimes seeded;
    try {
        seeded = clubscale::seedClub(*address, o.members);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "club_scale: %s\n", e.what());
        return 1;
    }
    std::printf("db=%s members=%lld fill_rows=%.1fs migrate=%.1fs fill_total=%.1fs\n", db,
                o.members, seeded.rows, seeded.migrate, seeded.rows + seeded.migrate);
    std::fflush(stdout);
    QTemporaryDir folder;
    Server server(o, folder.path());
    if (!server.waitUntilUp(o.port)) {
        std::fprintf(stderr, "club_scale: the server did not come up:\n%s\n",
                     qPrintable(server.log()));
        return 1;
    }
    httplib::Client c("127.0.0.1", o.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(60, 0);
    int failed = 0;
    for (const auto& e : clubrequests::catalog()) {
        const KindResult r = timeKind(c, e, o);
        failed += r.failed;
        std::printf("db=%s members=%lld kind=%s p50=%.2fms p99=%.2fms failed=%d refused=%d\n", db,
                    o.members, r.name, r.p50, r.p99, r.failed, r.refused);
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
