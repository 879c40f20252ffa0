// The club at several sizes side by side: seeds one club database per size
// (bulk statements, bench/club_scale_seed), starts the real talvern-club on
// each and times every request kind of the catalog, printing p50 and p99 per
// kind and size. The sizes take turns request by request (the j-th request
// of a kind goes to every club before the (j+1)-th goes to any), so that what
// else the machine does at a moment weighs on every size alike.
//
//   club_scale --server build/server/talvern-club
//              --db sqlite:/tmp/club-{n}.sqlite --members 10000,1000000
//              [--requests 200] [--port 8479] [--warmup 10] [--samples FILE]
//
// "{n}" in --db stands for the size. Each database must not exist yet
// (SQLite) or be empty (PostgreSQL). The servers listen on --port and the
// ports after it, one per size. They run with the minimum password hash
// strength: a password check costs the same at every size
// (bench/club_attack.sh measures it at the real strength); what is measured
// here is what grows with the club.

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
    QString server, db; // db: with "{n}" for the size
    std::vector<qint64> members;
    int requests = 200;
    int warmup = 10; // untimed requests of each kind first (even: writes come in pairs)
    int port = 8479;
    QString samples; // every request's time, one line each, for a closer look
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
            for (const QString& n : args[++i].split(u',', Qt::SkipEmptyParts))
                o.members.push_back(n.toLongLong());
        else if (a == "--requests" && more)
            o.requests = args[++i].toInt();
        else if (a == "--port" && more)
            o.port = args[++i].toInt();
        else if (a == "--warmup" && more)
            o.warmup = args[++i].toInt();
        else if (a == "--samples" && more)
            o.samples = args[++i];
        else
            return false;
    }
    const bool sizes = !o.members.empty() && std::all_of(o.members.begin(), o.members.end(),
                                                         [](qint64 n) { return n >= 1000; });
    return !o.server.isEmpty() && o.db.contains("{n}") && sizes && o.requests >= 10 &&
           o.warmup >= 0 && o.warmup % 2 == 0 && o.port > 0 &&
           o.port + int(o.members.size()) < 65536;
}

QString databaseOf(const Options& o, qint64 members) {
    return QString(o.db).replace("{n}", QString::number(members));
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
    Server(const QString& exe, const QString& db, int port, const QString& folder) {
        QFile config(folder + "/club.ini");
        config.open(QIODevice::WriteOnly);
        config.write(configText(port).toUtf8());
        config.close();
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process_.setStandardErrorFile(folder + "/club.log");
        process_.start(exe, {"--config", config.fileName(), "--db", db});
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
    const char* name = "";
    double p50 = 0, p99 = 0;
    std::vector<double> ms; // in the order sent
    int failed = 0;         // no answer, or not status 200
    int refused = 0;        // answered "no": the club refused what was asked
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One club of the run: its size, its server and one keep-alive connection.
struct Club {
    qint64 members = 0;
    QTemporaryDir folder;
    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
};

// A reply's status and body (status 0: no answer or values refused).
std::pair<int, QByteArray> send(httplib::Client& c, const clubrequests::CatalogEntry& entry,
                                const QStringList& values) {
    const auto body = clubrequests::buildRequestBody(entry, values);
    if (!body)
        return {0, {}};
    const auto reply = c.Post(clubrequests::pagePath(entry.page), body->toStdString(),
                              "application/x-www-form-urlencoded");
    if (!reply)
        return {0, {}};
    return {reply->status, QByteArray::fromStdString(reply->body)};
}

QStringList valuesFor(Club& club, const clubrequests::CatalogEntry& e, int j) {
    const clubscale::Ask ask = [&](clubrequests::Request r, const QStringList& values) {
        return fromCp1251(send(*club.client, clubrequests::entry(r), values).second);
    };
    return clubscale::sampleValues(e.id, club.members, j, ask);
}

// Times the j-th request of a kind on one club.
void timeOne(Club& club, const clubrequests::CatalogEntry& e, int j, KindResult& out) {
    const QStringList values = valuesFor(club, e, j);
    const auto t0 = Clock::now();
    const auto reply = send(*club.client, e, values);
    out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (reply.first != 200)
        ++out.failed;
    else if (const QByteArray body = reply.second.trimmed(); body == "no" || body == "$ no#")
        ++out.refused;
}

std::vector<KindResult> timeKind(std::vector<Club>& clubs, const clubrequests::CatalogEntry& e,
                                 const Options& o) {
    // The first requests of a kind after a server starts prepare its
    // statements on each database session: a start-up cost, not the club's.
    for (Club& club : clubs)
        for (int j = o.requests; j < o.requests + o.warmup; ++j)
            send(*club.client, e, valuesFor(club, e, j));
    std::vector<KindResult> out(clubs.size());
    for (KindResult& r : out)
        r.name = e.name;
    for (int j = 0; j < o.requests; ++j)
        for (size_t turn = 0; turn < clubs.size(); ++turn) {
            const size_t i = (size_t(j) + turn) % clubs.size(); // each size in turn goes first
            timeOne(clubs[i], e, j, out[i]);
        }
    for (KindResult& r : out) {
        r.p50 = percentile(r.ms, 0.50);
        r.p99 = percentile(r.ms, 0.99);
    }
    return out;
}

// Seeds the club of each size, printing how long that took.
bool seedClubs(const Options& o, const char* db) {
    for (qint64 n : o.members) {
        try {
            QString error;
            const auto address = club::DatabaseAddress::parse(databaseOf(o, n), &error);
            if (!address)
                throw std::runtime_error(error.toStdString());
            const clubscale::SeedTimes t = clubscale::seedClub(*address, n);
            std::printf("db=%s members=%lld fill_rows=%.1fs migrate=%.1fs fill_total=%.1fs"
                        " settle=%.1fs\n",
                        db, n, t.rows, t.migrate, t.rows + t.migrate, t.settle);
            std::fflush(stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "club_scale: %s\n", e.what());
            return false;
        }
    }
    return true;
}

bool startServers(const Options& o, std::vector<Club>& clubs) {
    for (size_t i = 0; i < o.members.size(); ++i) {
        Club& club = clubs[i];
        const int port = o.port + int(i);
        club.members = o.members[i];
        club.server = std::make_unique<Server>(o.server, databaseOf(o, club.members), port,
                                               club.folder.path());
        if (!club.server->waitUntilUp(port)) {
            std::fprintf(stderr, "club_scale: the server did not come up:\n%s\n",
                         qPrintable(club.server->log()));
            return false;
        }
        club.client = std::make_unique<httplib::Client>("127.0.0.1", port);
        club.client->set_keep_alive(true);
        club.client->set_tcp_nodelay(true);
        club.client->set_read_timeout(60, 0);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) {
        std::fprintf(stderr, "usage: club_scale --server EXE --db sqlite:PATH|postgresql://..."
                             " (with {n} for the size) --members N[,N...] [--requests K]"
                             " [--port P] [--warmup W] [--samples FILE]\n");
        return 2;
    }
    const char* db = o.db.startsWith("sqlite:") ? "sqlite" : "postgresql";
    QFile samples(o.samples);
    if (!o.samples.isEmpty() && !samples.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "club_scale: cannot write %s\n", qPrintable(o.samples));
        return 2;
    }
    if (!seedClubs(o, db))
        return 1;
    std::vector<Club> clubs(o.members.size());
    if (!startServers(o, clubs))
        return 1;
    int failed = 0;
    for (const auto& e : clubrequests::catalog()) {
        const std::vector<KindResult> results = timeKind(clubs, e, o);
        for (size_t i = 0; i < clubs.size(); ++i) {
            const KindResult& r = results[i];
            const qint64 n = clubs[i].members;
            failed += r.failed;
            for (size_t j = 0; samples.isOpen() && j < r.ms.size(); ++j)
                samples.write(QStringLiteral("%1 %2 %3 %4 %5\n")
                                  .arg(db, QString::number(n), r.name, QString::number(j),
                                       QString::number(r.ms[j], 'f', 3))
                                  .toUtf8());
            std::printf("db=%s members=%lld kind=%s p50=%.2fms p99=%.2fms failed=%d refused=%d\n",
                        db, n, r.name, r.p50, r.p99, r.failed, r.refused);
        }
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
