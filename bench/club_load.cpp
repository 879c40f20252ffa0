// A bounded load generator for talvern-club: N keep-alive connections on
// loopback send a read mix or a write mix for a fixed time, then report
// requests per second and the 50th/99th percentile latency.
//
//   club_load --port 8470 --connections 50 --seconds 5 --mix read|write [--prepare]

#include "core/clubpaths.h"
#include "core/wire.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace talvern;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = clubpaths::DefaultPort;
    int connections = 50;
    double seconds = 5;
    std::string mix = "read";
    bool prepare = false;
};

struct Call {
    const char* page;
    std::string body;
};

const char* Key = "Bench0Key1Bench2Key3Bench4Key5";

std::string body(const wire::FormFields& f, wire::BodyForm form, const char* tail = "") {
    return wire::buildBody(f, form, tail).toStdString();
}

std::vector<Call> readMix() {
    using wire::BodyForm;
    return {
        {clubpaths::TopTen, body({{"gid", "25"}}, BodyForm::Encoded)},
        {clubpaths::TopTen, body({{"rgid", "25"}}, BodyForm::Encoded)},
        {clubpaths::TopTen, body({{"gid", "100"}}, BodyForm::Encoded)},
        {clubpaths::Stat, body({{"vid", "25"}}, BodyForm::Encoded)},
        {clubpaths::Stat, body({{"gid", "25"}}, BodyForm::Encoded)},
        {clubpaths::Stat, body({{"sid", "25"}}, BodyForm::Encoded)},
        {clubpaths::Account, body({{"lotavkon", "0"}}, BodyForm::Encoded)},
        {clubpaths::Account, body({{"lotavrating", "1.5"}}, BodyForm::Plain)},
        {clubpaths::Account,
         body({{"nick", "Bencher"}, {"labelinforead", "0"}}, BodyForm::Encoded)},
        {clubpaths::Account, body({{"nick", "Bencher"}, {"labelfynread", "0"}}, BodyForm::Encoded)},
    };
}

std::vector<Call> writeMix(int thread) {
    using wire::BodyForm;
    const QString nick = QStringLiteral("Load%1").arg(thread);
    wire::FormFields game{{"gid", "25"}};
    for (int i = 1; i <= 12; ++i)
        game.append(wire::FormField(QStringLiteral("R%1").arg(i), i == 1 ? "1" : "0"));
    const auto entry = [&](const char* board, const char* score, const char* r10) {
        return body({{"gid", board},
                     {"nick", nick},
                     {"city", "Oslo"},
                     {"country", "1-001"},
                     {"score", score},
                     {"R7", "M"},
                     {"R8", "4.0"},
                     {"R9", "12_00_00"},
                     {"R10", r10}},
                    BodyForm::Plain, "*");
    };
    return {
        {clubpaths::TopTen, entry("100", "0", "Hello_from_the_load_test")},
        {clubpaths::TopTen, entry("25", "37", "#")},
        {clubpaths::Stat, body(game, BodyForm::Plain)},
        {clubpaths::Stat, body({{"gid", "25"}, {"stat1", "1"}, {"stat2", "0"}}, BodyForm::Plain)},
        {clubpaths::Stat, body({{"qid", "25"},
                                {"nick", nick},
                                {"keyx", Key},
                                {"rating", "1000"},
                                {"sessions", "1"},
                                {"date2", "15.12.2025"}},
                               BodyForm::Plain)},
    };
}

bool prepare(const Options& o) {
    httplib::Client c(o.host, o.port);
    const auto post = [&](const char* page, const std::string& b) {
        auto r = c.Post(page, b, "application/x-www-form-urlencoded");
        return r && r->status == 200;
    };
    using wire::BodyForm;
    bool ok = post(clubpaths::Account, body({{"nick", "Bencher"},
                                             {"pw", "bench123"},
                                             {"city", "Oslo"},
                                             {"country1", "Norway"},
                                             {"country2", "1-030"},
                                             {"sex", "M"},
                                             {"email", "b@b.no"},
                                             {"dater", "15.12.2025"},
                                             {"R01", "xxx"},
                                             {"R02", "xxx"},
                                             {"R03", "xxx"},
                                             {"R04", "0"},
                                             {"R05", "0"},
                                             {"R06", "0"}},
                                            BodyForm::Plain));
    // One tournament account per connection, as every player updates his own.
    for (int i = 0; i < 100 && ok; ++i) {
        ok = post(clubpaths::Stat, body({{"pid", "25"},
                                         {"nick", QStringLiteral("Load%1").arg(i)},
                                         {"country", "1-030"},
                                         {"city", "Oslo"},
                                         {"sex", "M"},
                                         {"email", "b@b.no"},
                                         {"keyx", Key},
                                         {"date1", "15.12.2025"},
                                         {"rating", "1000"},
                                         {"sessions", "0"},
                                         {"date2", "0"},
                                         {"R13", "0"},
                                         {"R14", "0"},
                                         {"R15", "#"}},
                                        BodyForm::Plain, "*"));
    }
    for (int i = 0; i < 200; ++i) // a board with some history to rank against
        post(clubpaths::TopTen, writeMix(i % 50)[1].body);
    return ok;
}

struct Result {
    std::vector<double> latencies; // milliseconds
    long errors = 0;
};

void run(const Options& o, int index, Clock::time_point end, Result& out) {
    httplib::Client c(o.host, o.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(10, 0);
    const std::vector<Call> calls = o.mix == "read" ? readMix() : writeMix(index);
    out.latencies.reserve(100000);
    for (size_t i = index; Clock::now() < end; ++i) {
        const Call& call = calls[i % calls.size()];
        const auto t0 = Clock::now();
        auto r = c.Post(call.page, call.body, "application/x-www-form-urlencoded");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!r || r->status != 200) {
            if (out.errors++ == 0)
                std::fprintf(stderr, "club_load: %s\n",
                             r ? ("status " + std::to_string(r->status)).c_str()
                               : httplib::to_string(r.error()).c_str());
        } else
            out.latencies.push_back(ms);
    }
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))];
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--host" && more)
            o.host = argv[++i];
        else if (a == "--port" && more)
            o.port = std::atoi(argv[++i]);
        else if (a == "--connections" && more)
            o.connections = std::clamp(std::atoi(argv[++i]), 1, 1000);
        else if (a == "--seconds" && more)
            o.seconds = std::clamp(std::atof(argv[++i]), 0.5, 120.0);
        else if (a == "--mix" && more)
            o.mix = argv[++i];
        else if (a == "--prepare")
            o.prepare = true;
        else
            return false;
    }
    return o.mix == "read" || o.mix == "write";
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: club_load [--host H] [--port P] [--connections N] "
                             "[--seconds S] [--mix read|write] [--prepare]\n");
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
    for (auto& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    long errors = 0;
    for (const Result& r : results) {
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        errors += r.errors;
    }
    std::sort(all.begin(), all.end());
    std::printf("mix=%s connections=%d seconds=%.1f requests=%zu errors=%ld rps=%.0f "
                "p50=%.2fms p99=%.2fms max=%.2fms\n",
                o.mix.c_str(), o.connections, elapsed, all.size(), errors, all.size() / elapsed,
                percentile(all, 0.50), percentile(all, 0.99), all.empty() ? 0 : all.back());
    return errors == 0 ? 0 : 1;
}
