#pragma once
// Request counts and latency histograms per request name and status, and the
// database time of each request name, in the Prometheus text format (GET
// /metrics when the configuration enables it).

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace talvern::club {

class Metrics {
public:
    Metrics();
    void record(const std::string& kind, int status, double milliseconds,
                double databaseMilliseconds);
    std::string text() const;

private:
    struct Histogram {
        std::vector<long> buckets; // cumulative at output time, per bound here
        long count = 0;
        double sum = 0; // seconds
    };
    std::vector<double> bounds_; // seconds
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, long> requests_;
    void observe(Histogram& h, double seconds) const;
    void write(std::string& out, const char* name, const std::string& kind,
               const Histogram& h) const;

    std::map<std::string, Histogram> durations_;
    std::map<std::string, Histogram> database_; // time spent in the database
};

} // namespace talvern::club
