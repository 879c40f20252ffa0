#include "metrics.h"

#include <cstdio>

namespace talvern::club {

Metrics::Metrics()
    : bounds_{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10} {}

void Metrics::observe(Histogram& h, double seconds) const {
    if (h.buckets.empty())
        h.buckets.assign(bounds_.size(), 0);
    for (size_t i = 0; i < bounds_.size(); ++i) {
        if (seconds <= bounds_[i]) {
            ++h.buckets[i];
            break;
        }
    }
    ++h.count;
    h.sum += seconds;
}

void Metrics::record(const std::string& kind, int status, double milliseconds,
                     double databaseMilliseconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{kind, status}];
    observe(durations_[kind], milliseconds / 1000);
    observe(database_[kind], databaseMilliseconds / 1000);
}

void Metrics::write(std::string& out, const char* name, const std::string& kind,
                    const Histogram& h) const {
    char line[256];
    long cumulative = 0;
    for (size_t i = 0; i < bounds_.size(); ++i) {
        cumulative += h.buckets[i];
        std::snprintf(line, sizeof line, "%s_bucket{kind=\"%s\",le=\"%g\"} %ld\n", name,
                      kind.c_str(), bounds_[i], cumulative);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "%s_bucket{kind=\"%s\",le=\"+Inf\"} %ld\n"
                  "%s_sum{kind=\"%s\"} %.6f\n"
                  "%s_count{kind=\"%s\"} %ld\n",
                  name, kind.c_str(), h.count, name, kind.c_str(), h.sum, name, kind.c_str(),
                  h.count);
    out += line;
}

std::string Metrics::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    char line[256];
    out += "# HELP talvern_requests_total Requests answered, by request name and status.\n"
           "# TYPE talvern_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        std::snprintf(line, sizeof line, "talvern_requests_total{kind=\"%s\",status=\"%d\"} %ld\n",
                      key.first.c_str(), key.second, count);
        out += line;
    }
    out += "# HELP talvern_request_duration_seconds Time from a request's routing to its "
           "reply, by request name.\n"
           "# TYPE talvern_request_duration_seconds histogram\n";
    for (const auto& [kind, h] : durations_)
        write(out, "talvern_request_duration_seconds", kind, h);
    out += "# HELP talvern_database_duration_seconds Time a request spent on the database "
           "(waiting for a connection included), by request name.\n"
           "# TYPE talvern_database_duration_seconds histogram\n";
    for (const auto& [kind, h] : database_)
        write(out, "talvern_database_duration_seconds", kind, h);
    return out;
}

} // namespace talvern::club
