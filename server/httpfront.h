#pragma once
// The HTTP side of the club server: routes, limits, time-outs, the request
// log on standard error and a clean stop.

#include "clubservice.h"
#include "config.h"
#include "metrics.h"

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace talvern::club {
class ConnectionGate;
class Downloads;
} // namespace talvern::club

namespace talvern::club {

class HttpFront {
public:
    HttpFront(ClubService& service, Repository& repo, const ClubConfig& config);
    ~HttpFront();

    // Binds the listening socket (and the metrics address, when it has its
    // own); returns the port (useful with port 0), or -1.
    int bind();
    int metricsPort() const { return metricsPort_; }
    // Serves until stop() is called; requests in flight are finished first.
    bool serve();
    void stop();

private:
    void addRoutes();
    bool bindMetrics();
    int metricsPort_ = 0;
    QString remoteAddress(const void* request) const;

    ClubService& service_;
    Repository& repo_;
    const ClubConfig& config_;
    Metrics metrics_;
    std::unique_ptr<Downloads> downloads_;
    std::unique_ptr<ConnectionGate> gate_; // plain HTTP only
    std::unique_ptr<httplib::Server> server_;
    // /metrics on an address of its own (metrics_listen), apart from the club.
    std::unique_ptr<httplib::Server> metricsServer_;
    std::thread metricsThread_;
};

} // namespace talvern::club
