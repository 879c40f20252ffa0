#pragma once
// The connection gate in front of the HTTP library's request processing.
//
// The library (cpp-httplib 0.11) gives each connection a worker thread for
// its whole life: a client that is idle between keep-alive requests, or that
// sends its request one byte at a time, holds a worker, and headers are
// bounded per line only. The gate takes every accepted plain-HTTP connection
// instead: one thread with epoll reads each request into memory under a
// total header cap, a line cap, a body cap and a deadline for the whole
// request, and only a complete request goes to a worker, which runs it
// through the library's own request processing and gives the connection
// back for the next request. Idle and slow connections cost a descriptor and
// a buffer, never a thread; connections beyond the cap are refused at once.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace talvern::club {

struct GateLimits {
    int workers = 32;
    int maxConnections = 1024;
    int queueLimit = 256; // complete requests waiting for a worker; more: 503
    int headerBytes = 16 * 1024;
    int headerLines = 64;
    qint64 bodyBytes = 1024 * 1024;
    std::chrono::milliseconds requestDeadline{10000}; // first byte to last of one request
    std::chrono::milliseconds idleTimeout{5000};      // waiting for the next request
    std::chrono::milliseconds writeTimeout{10000};
    int requestsPerConnection = 1000;
};

class ConnectionGate {
public:
    // Runs one complete request read from `stream` (an httplib::Stream) and
    // writes its reply; `closeAfter` asks for "Connection: close"; sets
    // `closed` when the connection must not be used again.
    using Serve = std::function<bool(void* stream, bool closeAfter, bool& closed)>;

    ConnectionGate(const GateLimits& limits, Serve serve);
    ~ConnectionGate();

    // Takes an accepted socket (from any thread).
    void adopt(int fd);
    // Closes idle connections, finishes the requests in flight, then ends.
    void stop();

    struct Connection;

private:
    void loop();
    void workerLoop();
    void takeIncoming();
    void readFrom(Connection& c);
    void examine(Connection& c);
    void sweep();
    void refuse(Connection& c, const char* status);
    void close(Connection& c);
    void serveOne(Connection& c);

    GateLimits limits_;
    Serve serve_;
    int epoll_ = -1;
    int wake_ = -1;
    bool stopping_ = false; // under mutex_
    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::vector<int> adopted_;          // new sockets, under mutex_
    std::vector<Connection*> returned_; // back from workers, under mutex_
    std::deque<Connection*> ready_;     // complete requests, under mutex_
    int busy_ = 0;                      // requests being served, under mutex_
    std::unordered_map<int, std::unique_ptr<Connection>> connections_; // gate thread only
    std::thread thread_;
    std::vector<std::thread> workers_;
};

} // namespace talvern::club
