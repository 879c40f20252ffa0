#include "metrics.h"

#include <cstdio>

namespace talvern::club {

Metrics::Metrics()
    : bounds_{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10} {}

void Metrics::record(const std::string& kind, int status, double milliseconds) {
    const double seconds = milliseconds / 1000;
    std::lock_guard lock(mutex_);
    ++requests_[{kind, status}];
    Histogram& h = durations_[kind];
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
    for (const auto& [kind, h] : durations_) {
        long cumulative = 0;
        for (size_t i = 0; i < bounds_.size(); ++i) {
            cumulative += h.buckets[i];
            std::snprintf(line, sizeof line,
                          "talvern_request_duration_seconds_bucket{kind=\"%s\",le=\"%g\"} %ld\n",
                          kind.c_str(), bounds_[i], cumulative);
            out += line;
        }
        std::snprintf(line, sizeof line,
                      "talvern_request_duration_seconds_bucket{kind=\"%s\",le=\"+Inf\"} %ld\n"
                      "talvern_request_duration_seconds_sum{kind=\"%s\"} %.6f\n"
                      "talvern_request_duration_seconds_count{kind=\"%s\"} %ld\n",
                      kind.c_str(), h.count, kind.c_str(), h.sum, kind.c_str(), h.count);
        out += line;
    }
    return out;
}

} // namespace talvern::club
