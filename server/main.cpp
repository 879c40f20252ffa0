// talvern-club: the club server of Talvern.

#include "clubservice.h"
#include "config.h"
#include "httpfront.h"
#include "sqlrepository.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace talvern::club;

namespace {

std::optional<ClubConfig> configFromCommandLine(const QCoreApplication& app, bool* init) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "The Talvern club server: accounts, statistics, tournament tables, World Top Ten, chat "
        "and avatars over HTTP.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen("listen", "Address and port to listen on (127.0.0.1:8470).",
                                    "host:port");
    const QCommandLineOption db("db",
                                "Database: sqlite:PATH (default: a file in the user's data "
                                "folder) or postgresql://user:password@host:port/name.",
                                "address");
    const QCommandLineOption config("config", "Configuration file (INI).", "file");
    const QCommandLineOption threads("threads", "Worker threads (32).", "count");
    const QCommandLineOption initOption(
        "init", "Create the database (the SQLite file and the schema) when it does not exist yet, "
                "then exit. Without it the server refuses to start on a missing database.");
    parser.addOptions({listen, db, config, threads, initOption});
    parser.process(app);
    *init = parser.isSet(initOption);

    QString error;
    std::optional<ClubConfig> c = ClubConfig();
    if (parser.isSet(config))
        c = ClubConfig::load(parser.value(config), &error);
    if (c && parser.isSet(listen)) {
        const QString v = parser.value(listen);
        const int colon = v.lastIndexOf(u':');
        bool ok = false;
        c->listenHost = v.left(colon);
        c->listenPort = v.mid(colon + 1).toInt(&ok);
        if (colon <= 0 || !ok || c->listenPort < 0 || c->listenPort > 65535) {
            error = "--listen needs host:port";
            c.reset();
        }
    }
    if (c && parser.isSet(db))
        c->database = parser.value(db);
    if (c && parser.isSet(threads)) {
        bool ok = false;
        c->threads = parser.value(threads).toInt(&ok);
        if (!ok || c->threads < 2 || c->threads > 1024) {
            error = "--threads needs a number from 2 to 1024";
            c.reset();
        }
    }
    if (!c) {
        std::fprintf(stderr, "talvern-club: %s\n", qPrintable(error));
        return std::nullopt;
    }
    c->fillDefaults();
    return c;
}

// SIGTERM and SIGINT are taken by one thread, which stops the server; the
// requests in flight are finished before serve() returns.
void stopOnSignals(HttpFront& front, sigset_t signals) {
    std::thread([&front, signals] {
        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "talvern-club: stopping (signal %d)\n", received);
        front.stop();
    }).detach();
}

int initDatabase(const DatabaseAddress& address) {
    try {
        SqlRepository repo(address, OpenMode::Create);
        std::fprintf(stderr, "talvern-club: database %s ready, schema %d\n",
                     qPrintable(address.describe()), repo.schemaVersion());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvern-club: %s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // inherited by every thread started below
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("talvern-club");
    QCoreApplication::setApplicationVersion(TALVERN_VERSION);
    bool init = false;
    const auto config = configFromCommandLine(app, &init);
    if (!config)
        return 2;
    QString error;
    const auto address = DatabaseAddress::parse(config->database, &error);
    if (!address) {
        std::fprintf(stderr, "talvern-club: %s\n", qPrintable(error));
        return 2;
    }
    if (init)
        return initDatabase(*address);
    try {
        SqlRepository repo(*address, OpenMode::Existing, config->dbConnections);
        ClubService service(repo, *config);
        HttpFront front(service, repo, *config);
        const int port = front.bind();
        if (port < 0) {
            std::fprintf(stderr, "talvern-club: cannot listen on %s:%d%s\n",
                         qPrintable(config->listenHost), config->listenPort,
                         config->metricsListen.isEmpty()
                             ? ""
                             : qPrintable(" or " + config->metricsListen + " (metrics)"));
            return 1;
        }
        if (front.metricsPort() > 0)
            std::fprintf(stderr, "talvern-club: metrics on %s:%d\n",
                         qPrintable(config->metricsListen.section(u':', 0, -2)),
                         front.metricsPort());
        std::fprintf(stderr, "talvern-club %s: database %s, schema %d, listening on %s:%d\n",
                     TALVERN_VERSION, qPrintable(address->describe()), repo.schemaVersion(),
                     qPrintable(config->listenHost), port);
        stopOnSignals(front, signals);
        const bool ok = front.serve();
        std::fprintf(stderr, "talvern-club: stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvern-club: %s\n", e.what());
        return 1;
    }
}
