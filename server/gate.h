#pragma once
// The connection gate in front of the HTTP library's request processing.
//
// The library (cpp-httplib 0.11) gives each connection a worker thread for
// its whole life: a client that is idle between keep-alive requests, that
// sends its request one byte at a time or that reads its reply slowly holds
// a worker, and headers are bounded per line only. The gate takes every
// accepted plain-HTTP connection instead. One event thread (epoll) reads each
// request into memory under a total header cap, a line cap, a body cap and a
// deadline for the whole request; only a complete request goes to a worker,
// which runs it through the library's own request processing into memory and
// hands the connection back with its reply; the event thread then sends the
// reply under a deadline for the whole reply, and reads the next request.
//
// Ownership: a connection belongs to exactly one thread at a time. The event
// thread owns it while it reads a request and while it sends a reply; from
// the moment a complete request is queued until the worker hands it back, the
// worker owns it, and the event thread neither looks at it, nor times it out,
// nor closes it. Only the event thread closes sockets and frees connections.
//
// Idle, slow and non-reading connections cost a descriptor and a buffer,
// never a thread; connections beyond the cap, in total or from one address,
// are refused at once.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace talvern::club {

struct GateLimits {
    int workers = 32;
    int maxConnections = 1024;
    int maxConnectionsPerAddress = 0; // 0: no cap per address (behind a proxy)
    int queueLimit = 256;             // complete requests waiting for a worker; more: 503
    int headerBytes = 16 * 1024;
    int headerLines = 64;
    qint64 bodyBytes = 1024 * 1024;
    // The client's own time only: from the first byte of a request to its
    // last; the time a request waits for a worker or its reply is sent does
    // not count.
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds idleTimeout{5000}; // waiting for the next request
    // From the moment a reply is ready to its last byte; a file sent after
    // the reply's head adds its length at fileBytesPerSecond.
    std::chrono::milliseconds writeDeadline{10000};
    qint64 fileBytesPerSecond = 64 * 1024;
    int requestsPerConnection = 1000;
};

// A part of an open file sent after a reply's head. Owns the descriptor and
// whatever `hold` keeps (a download slot), both released when it is dropped.
struct FileBody {
    int fd = -1;
    qint64 offset = 0;
    qint64 length = 0;
    std::shared_ptr<void> hold;

    FileBody() = default;
    FileBody(int fd, qint64 offset, qint64 length, std::shared_ptr<void> hold);
    FileBody(FileBody&& other) noexcept;
    FileBody& operator=(FileBody&& other) noexcept;
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;
    ~FileBody();
    void reset();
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
    // Stops taking requests, closes connections that wait for one, serves
    // the requests already complete and sends their replies, then ends.
    void stop();

    // From a request handler running on a gate worker: `file` goes out after
    // the reply's head, sent by the event thread straight from the file. The
    // handler sets the head's length itself. false (and `file` untouched)
    // when this thread is not serving a gate request.
    static bool sendFileAfterHead(FileBody& file);
    // Whether this thread is a gate worker serving a request.
    static bool servingHere();

    struct Connection;

private:
    void loop();
    void workerLoop();
    void takeIncoming();
    void accept(int fd);
    void takeBack(Connection& c);
    void dispatch(Connection& c);
    void readFrom(Connection& c);
    void examine(Connection& c);
    void queue(Connection& c, qsizetype requestEnd);
    void startReading(Connection& c);
    void send(Connection& c);
    void sweep();
    void refuse(Connection& c, const char* status);
    void close(Connection& c);
    void watch(Connection& c, std::uint32_t events);
    void unwatch(Connection& c);
    bool finished();
    void serveOne(Connection& c);

    GateLimits limits_;
    Serve serve_;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::condition_variable work_;
    bool stopping_ = false;             // under mutex_
    bool quit_ = false;                 // under mutex_: workers end
    std::vector<int> adopted_;          // new sockets, under mutex_
    std::vector<Connection*> returned_; // back from workers, under mutex_
    std::deque<Connection*> ready_;     // complete requests, under mutex_
    // Event thread only:
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, int> perAddress_;    // open connections by address
    std::vector<std::uint64_t> closed_;                  // freed at the end of a round
    std::chrono::steady_clock::time_point stopDeadline_; // set once stopping
    std::thread thread_;
    std::vector<std::thread> workers_;
};

} // namespace talvern::club
