// A bounded load generator for talvern-club: N keep-alive connections on
// loopback send a read mix or a write mix for a fixed time, then report
// requests per second and the 50th/99th percentile latency. The "floor" mix
// asks only the external-address page (no database): what the server's HTTP
// side gives on this machine, to set the mixes beside. Two attack mixes
// hit the password hashing: "login" (right passwords, each one a full hash
// check) and "create" (new members). With --probe a separate client asks
// /health every 100 ms meanwhile and reports how long it waited.
//
//   club_load --port 8470[,8471...] --connections 50 --seconds 5 --mix
//   read|write|floor|login|create
//             [--prepare] [--probe]

#include "core/clubpaths.h"
#include "core/clubrequests.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace talvern;
using Clock = std::chrono::steady_clock;

namespace {

// Run settings, defaulting to 50 connections for 5 s with the read mix on the local host.
struct Options {
    std::string host = "127.0.0.1";
    std::vector<int> ports{clubpaths::DefaultPort}; // connections go round these
    // Connection i uses ports[i % count]: with 8470,8471, connection 3 uses 8471. ports() always
    // returns at least one entry.
    int port(int connection = 0) const { return ports[size_t(connection) % ports.size()]; }
    int connections = 50;
    double seconds = 5;
    std::string mix = "read";
    bool prepare = false;
    bool probe = false;
    // The login and create mixes build a fresh call per request instead of cycling a fixed list,
    // and count replies by status.
    bool attack() const { return mix == "login" || mix == "create"; }
};

// A page path and its form-encoded body.
struct Call {
    const char* page;
    std::string body;
};

// Sent as the key field when registering and updating an account; prepare() and the write mix must
// use the same one.
const char* Key = "Bench0Key1Bench2Key3Bench4Key5";

using clubrequests::Request;

// A request of the catalog with the values of its free fields in order.
Call call(Request request, const QStringList& values) {
    // Values that do not fit the catalog entry end the process with code 2, before any load is
    // sent.
    const auto& e = clubrequests::entry(request);
    const auto body = clubrequests::buildRequestBody(e, values);
    if (!body) {
        std::fprintf(stderr, "club_load: wrong values for %s\n", e.name);
        std::exit(2);
    }
    return {clubrequests::pagePath(e.page), body->toStdString()};
}

// Ten read requests cycled in order. The profile and balance ask for the member that prepare()
// creates.
std::vector<Call> readMix() {
    return {
        call(Request::ReadBoard, {"25"}),        call(Request::CountEntries, {"25"}),
        call(Request::ReadBoard, {"100"}),       call(Request::ListTables, {"25"}),
        call(Request::ReadWorld, {"25"}),        call(Request::TopAccounts, {"25"}),
        call(Request::TopMembers, {}),           call(Request::PlaceOfRating, {"1.5"}),
        call(Request::ReadProfile, {"Bencher"}), call(Request::ReadBalance, {"Bencher"}),
    };
}

// Each connection writes as its own LoadN nick. The game report is board 25 followed by 12 flags,
// the first of them 1.
std::vector<Call> writeMix(int thread) {
    const QString nick = QStringLiteral("Load%1").arg(thread);
    QStringList game{"25"};
    for (int i = 1; i <= 12; ++i)
        game << (i == 1 ? "1" : "0");
    const auto entry = [&](const char* board, const char* score, const char* r10) {
        return call(Request::WriteEntry,
                    {board, nick, "Oslo", "1-001", score, "M", "4.0", "12_00_00", r10});
    };
    return {
        entry("100", "0", "Hello_from_the_load_test"),
        entry("25", "37", "#"),
        call(Request::ReportGame, game),
        call(Request::ReportStart, {"25", "0"}),
        call(Request::UpdateRating, {"25", nick, Key, "1000", "1", "15.12.2025"}),
    };
}

// Uses the first port only. It creates Bencher, then registers Load0..Load99 and stops at the
// first failure. The 200 history entries are not checked. Returns false if the member or any
// account failed.
bool prepare(const Options& o) {
    httplib::Client c(o.host, o.port());
    const auto post = [&](const Call& call) {
        auto r = c.Post(call.page, call.body, "application/x-www-form-urlencoded");
        return r && r->status == 200;
    };
    bool ok = post(
        call(Request::CreateMember, {"Bencher", "bench123", "Oslo", "Norway", "1-030", "M",
                                     "b@b.no", "15.12.2025", "xxx", "xxx", "xxx", "0", "0", "0"}));
    // One tournament account per connection, as every player updates his own.
    for (int i = 0; i < 100 && ok; ++i) {
        ok = post(call(Request::RegisterAccount,
                       {"25", QStringLiteral("Load%1").arg(i), "1-030", "Oslo", "M", "b@b.no", Key,
                        "15.12.2025", "1000", "0", "0", "0", "0", "#"}));
    }
    for (int i = 0; i < 200; ++i) // a board with some history to rank against
        post(writeMix(i % 50)[1]);
    return ok;
}

// Each thread fills only its own Result, so no lock is needed.
struct Result {
    std::vector<double> latencies; // milliseconds
    long errors = 0;
    std::map<int, long> statuses; // attack mixes: replies by status
};

// The login mix repeats one correct password. The create mix makes nicks from the connection index
// and counter, such as C3x1203, so no two requests share a nick.
Call attackCall(const Options& o, int index, size_t i) {
    if (o.mix == "login")
        return call(Request::ReadMember, {"Bencher", "bench123"});
    return call(Request::CreateMember,
                {QStringLiteral("C%1x%2").arg(index).arg(i), "bench123", "Oslo", "Norway", "1-030",
                 "M", "c@b.no", "15.12.2025", "xxx", "xxx", "xxx", "0", "0", "0"});
}

// One keep-alive client per thread. The deadline is checked only between requests, so a slow reply
// can overrun it by up to the 10 s read timeout.
void run(const Options& o, int index, Clock::time_point end, Result& out) {
    httplib::Client c(o.host, o.port(index));
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(10, 0);
    const bool floor = o.mix == "floor";
    const std::vector<Call> calls = o.mix == "read" ? readMix() : writeMix(index);
    out.latencies.reserve(100000);
    // Starting i at index spreads the connections over the mix: in the read mix, connection 3
    // begins with the fourth call.
    for (size_t i = index; Clock::now() < end; ++i) {
        const Call call = o.attack() ? attackCall(o, index, i) : calls[i % calls.size()];
        const auto t0 = Clock::now();
        auto r = floor ? c.Get(clubpaths::ExternalAddress)
                       : c.Post(call.page, call.body, "application/x-www-form-urlencoded");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // In the login and create mixes any reply counts, with its status and latency, and only
        // transport failures are errors. Otherwise a failed or non-200 reply is an error whose
        // latency is dropped, and only each thread's first error is printed.
        if (r && o.attack()) {
            ++out.statuses[r->status];
            out.latencies.push_back(ms);
        } else if (!r || r->status != 200) {
            if (out.errors++ == 0)
                std::fprintf(stderr, "club_load: %s\n",
                             r ? ("status " + std::to_string(r->status)).c_str()
                               : httplib::to_string(r.error()).c_str());
        } else
            out.latencies.push_back(ms);
    }
}

// /health every 100 ms until the end, each on a new connection as a
// monitor would.
void probe(const Options& o, Clock::time_point end, Result& out) {
    // A new client every time with a 30 s timeout. The latency is recorded even when the probe
    // fails.
    while (Clock::now() < end) {
        httplib::Client c(o.host, o.port());
        c.set_read_timeout(30, 0);
        const auto t0 = Clock::now();
        auto r = c.Get("/health");
        out.latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!r || r->status != 200)
            ++out.errors;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Returns the element at floor(p·n), clamped to the last: n = 200 with p = 0.99 gives index 198.
// An empty list gives 0.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))];
}

// Splits on commas and parses each piece with atoi, so a non-number or an empty string becomes 0,
// which parse() rejects.
std::vector<int> ports(const std::string& list) {
    std::vector<int> out;
    for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        out.push_back(std::atoi(list.substr(from, comma - from).c_str()));
        from = comma + 1;
    }
    return out;
}

// A flag that needs a value matches only when one follows; otherwise it falls through to false.
// Connections are clamped to 1..1000 and seconds to 0.5..120.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--host" && more)
            o.host = argv[++i];
        else if (a == "--port" && more) // P or P1,P2,... (several servers on one database)
            o.ports = ports(argv[++i]);
        else if (a == "--connections" && more)
            o.connections = std::clamp(std::atoi(argv[++i]), 1, 1000);
        else if (a == "--seconds" && more)
            o.seconds = std::clamp(std::atof(argv[++i]), 0.5, 120.0);
        else if (a == "--mix" && more)
            o.mix = argv[++i];
        else if (a == "--prepare")
            o.prepare = true;
        else if (a == "--probe")
            o.probe = true;
        else
            return false;
    }
    const bool portsOk =
        std::all_of(o.ports.begin(), o.ports.end(), [](int p) { return p > 0 && p < 65536; });
    return portsOk && (o.mix == "read" || o.mix == "write" || o.mix == "floor" || o.attack());
}

} // namespace

// Exits with 2 on bad arguments and 1 if preparing fails. Otherwise one thread runs per connection
// plus an optional probe thread, and all are joined before their results are merged.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: club_load [--host H] [--port P[,P2...]] [--connections N] "
                     "[--seconds S] [--mix read|write|floor|login|create] [--prepare] [--probe]\n");
        return 2;
    }
    if (o.prepare && !prepare(o)) {
        std::fprintf(stderr, "club_load: preparing the club failed\n");
        return 1;
    }
    std::vector<Result> results(o.connections);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(o.seconds));
    for (int i = 0; i < o.connections; ++i)
        threads.emplace_back(run, std::cref(o), i, end, std::ref(results[i]));
    Result health;
    if (o.probe)
        threads.emplace_back(probe, std::cref(o), end, std::ref(health));
    for (auto& t : threads)
        t.join();
    // Elapsed time is measured after the join, so it includes any overrun. The request count holds
    // only recorded latencies.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    long errors = 0;
    std::map<int, long> statuses;
    for (const Result& r : results) {
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        errors += r.errors;
        for (const auto& [status, count] : r.statuses)
            statuses[status] += count;
    }
    std::sort(all.begin(), all.end());
    std::printf("mix=%s connections=%d seconds=%.1f requests=%zu errors=%ld rps=%.0f "
                "p50=%.2fms p99=%.2fms max=%.2fms\n",
                o.mix.c_str(), o.connections, elapsed, all.size(), errors, all.size() / elapsed,
                percentile(all, 0.50), percentile(all, 0.99), all.empty() ? 0 : all.back());
    for (const auto& [status, count] : statuses)
        std::printf("  status %d: %ld\n", status, count);
    if (o.probe) {
        std::sort(health.latencies.begin(), health.latencies.end());
        std::printf("  /health meanwhile: probes=%zu failed=%ld p50=%.2fms max=%.2fms\n",
                    health.latencies.size(), health.errors, percentile(health.latencies, 0.5),
                    health.latencies.empty() ? 0 : health.latencies.back());
    }
    // Exits with 1 if any connection saw an error; probe failures do not count.
    return errors == 0 ? 0 : 1;
}
