#include "gate.h"

#include <QList>

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace talvern::club {

using Clock = std::chrono::steady_clock;

struct ConnectionGate::Connection {
    int fd = -1;
    QByteArray buffer;        // bytes read and not yet served
    qsizetype requestEnd = 0; // set when a complete request is at the buffer's start
    Clock::time_point idleSince, requestStart;
    bool partial = false;   // part of a request has arrived
    bool continued = false; // "100 Continue" sent for the request being read
    bool dead = false;
    int served = 0;
};

namespace {

// ---- The library's view of one buffered request ---------------------------------

// Reads come from the request the gate has read (exactly that request, so
// nothing of a pipelined next one is consumed); writes go to the socket.
class BufferedStream final : public httplib::Stream {
public:
    BufferedStream(int fd, const QByteArray& request, std::chrono::milliseconds writeTimeout)
        : fd_(fd), request_(request), writeTimeout_(writeTimeout) {}

    bool is_readable() const override { return at_ < request_.size(); }
    bool is_writable() const override {
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, int(writeTimeout_.count())) > 0 && (p.revents & POLLOUT);
    }
    ssize_t read(char* ptr, size_t size) override {
        const qsizetype n = std::min<qsizetype>(qsizetype(size), request_.size() - at_);
        if (n <= 0)
            return 0;
        std::memcpy(ptr, request_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                if (!is_writable())
                    return -1;
            } else {
                return -1;
            }
        }
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return fd_; }

private:
    template <class Get> void address(Get get, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t len = sizeof(a);
        ip.clear();
        port = 0;
        if (get(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int fd_;
    const QByteArray& request_;
    qsizetype at_ = 0;
    std::chrono::milliseconds writeTimeout_;
};

// ---- Reading a request head ----------------------------------------------------------

struct Head {
    enum class Verdict { Incomplete, Complete, TooLarge, Ambiguous, NoLength, BodyTooLarge };
    Verdict verdict = Verdict::Incomplete;
    qsizetype headEnd = 0; // after the blank line
    qint64 bodyLength = 0;
    bool expectsContinue = false;
};

bool nameIs(const QByteArray& line, const char* name) {
    const qsizetype n = qsizetype(std::strlen(name));
    return line.size() > n && line[n] == ':' &&
           line.left(n).compare(name, Qt::CaseInsensitive) == 0;
}

Head readHead(const QByteArray& buffer, const GateLimits& limits) {
    Head h;
    const qsizetype blank = buffer.indexOf("\r\n\r\n");
    const qsizetype seen = blank < 0 ? buffer.size() : blank + 4;
    if (seen > limits.headerBytes || buffer.left(seen).count("\r\n") > limits.headerLines + 1) {
        h.verdict = Head::Verdict::TooLarge;
        return h;
    }
    if (blank < 0)
        return h;
    h.headEnd = blank + 4;
    int lengths = 0;
    for (const QByteArray& line : buffer.left(blank).split('\n')) {
        const QByteArray l = line.trimmed();
        if (nameIs(l, "Content-Length")) {
            ++lengths;
            bool ok = false;
            h.bodyLength = l.mid(15).trimmed().toLongLong(&ok);
            if (!ok || h.bodyLength < 0)
                lengths = 2; // unreadable: as ambiguous
        } else if (nameIs(l, "Transfer-Encoding")) {
            lengths += 10;
        } else if (nameIs(l, "Expect")) {
            h.expectsContinue = l.mid(7).trimmed().toLower() == "100-continue";
        }
    }
    if (lengths >= 10)
        h.verdict = lengths == 10 ? Head::Verdict::NoLength : Head::Verdict::Ambiguous;
    else if (lengths > 1)
        h.verdict = Head::Verdict::Ambiguous;
    else if (h.bodyLength > limits.bodyBytes)
        h.verdict = Head::Verdict::BodyTooLarge;
    else
        h.verdict = Head::Verdict::Complete;
    return h;
}

// Removes the first header line of that name (lower case, with the colon)
// from the head; false when there is none.
bool removeHeader(QByteArray& buffer, qsizetype headEnd, const char* name) {
    const qsizetype at = buffer.left(headEnd).toLower().indexOf(QByteArray("\n") + name);
    if (at < 0)
        return false;
    const qsizetype lineEnd = buffer.indexOf('\n', at + 1);
    buffer.remove(at + 1, lineEnd - at);
    return true;
}

void sendAll(int fd, const char* text) {
    // Best effort: a refusal that does not fit the socket buffer is dropped.
    [[maybe_unused]] const ssize_t n = ::send(fd, text, std::strlen(text), MSG_NOSIGNAL);
}

} // namespace

// ---- The gate ----------------------------------------------------------------------

ConnectionGate::ConnectionGate(const GateLimits& limits, Serve serve)
    : limits_(limits), serve_(std::move(serve)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    thread_ = std::thread([this] { loop(); });
    for (int i = 0; i < std::max(limits_.workers, 1); ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

ConnectionGate::~ConnectionGate() {
    stop();
    ::close(epoll_);
    ::close(wake_);
}

void ConnectionGate::adopt(int fd) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            adopted_.push_back(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
}

void ConnectionGate::stop() {
    {
        std::unique_lock lock(mutex_);
        if (stopping_ && !thread_.joinable())
            return;
        stopping_ = true;
        // Requests already complete are still served.
        idle_.wait(lock, [&] { return ready_.empty() && busy_ == 0; });
    }
    work_.notify_all();
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    if (thread_.joinable())
        thread_.join();
    for (auto& w : workers_)
        w.join();
    workers_.clear();
}

void ConnectionGate::loop() {
    epoll_event events[64];
    for (;;) {
        const int n = ::epoll_wait(epoll_, events, 64, 100);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_) {
                quint64 count;
                [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof(count));
                continue;
            }
            const auto it = connections_.find(fd);
            if (it != connections_.end())
                readFrom(*it->second);
        }
        takeIncoming();
        sweep();
        std::lock_guard lock(mutex_);
        if (stopping_ && busy_ == 0 && ready_.empty())
            break;
    }
    for (auto& [fd, c] : connections_)
        ::close(fd);
    connections_.clear();
}

void ConnectionGate::takeIncoming() {
    std::vector<int> adopted;
    std::vector<Connection*> returned;
    {
        std::lock_guard lock(mutex_);
        adopted.swap(adopted_);
        returned.swap(returned_);
    }
    const auto now = Clock::now();
    for (int fd : adopted) {
        if (int(connections_.size()) >= limits_.maxConnections) {
            sendAll(fd, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n");
            ::close(fd);
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->idleSince = now;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
        connections_.emplace(fd, std::move(c));
    }
    for (Connection* c : returned) {
        if (c->dead) {
            close(*c);
            continue;
        }
        c->idleSince = now;
        c->partial = !c->buffer.isEmpty();
        c->requestStart = now;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = c->fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &e);
        examine(*c); // a pipelined request may be complete already
    }
}

void ConnectionGate::readFrom(Connection& c) {
    char chunk[16384];
    const qint64 cap = limits_.headerBytes + limits_.bodyBytes;
    for (;;) {
        const ssize_t n = ::recv(c.fd, chunk, sizeof(chunk), 0);
        if (n > 0) {
            if (!c.partial) {
                c.partial = true;
                c.requestStart = Clock::now();
            }
            c.buffer.append(chunk, n);
            if (c.buffer.size() > cap)
                break; // examine() refuses it
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        close(c); // closed by the client, or broken
        return;
    }
    examine(c);
}

void ConnectionGate::examine(Connection& c) {
    if (c.buffer.isEmpty())
        return;
    const Head h = readHead(c.buffer, limits_);
    switch (h.verdict) {
    case Head::Verdict::Incomplete:
        return;
    case Head::Verdict::TooLarge:
        return refuse(c, "431 Request Header Fields Too Large");
    case Head::Verdict::Ambiguous:
        return refuse(c, "400 Bad Request");
    case Head::Verdict::NoLength:
        return refuse(c, "411 Length Required");
    case Head::Verdict::BodyTooLarge:
        return refuse(c, "413 Payload Too Large");
    case Head::Verdict::Complete:
        break;
    }
    if (c.buffer.size() < h.headEnd + h.bodyLength) {
        if (h.expectsContinue && !c.continued) {
            c.continued = true;
            sendAll(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }
    // "100 Continue" was answered here (or not needed): the library must not
    // answer it again.
    if (h.expectsContinue && removeHeader(c.buffer, h.headEnd, "expect:"))
        return examine(c);
    c.requestEnd = h.headEnd + qsizetype(h.bodyLength);
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    {
        std::lock_guard lock(mutex_);
        if (int(ready_.size()) >= limits_.queueLimit) {
            c.requestEnd = 0;
            sendAll(c.fd, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            c.dead = true;
        } else {
            ready_.push_back(&c);
        }
    }
    if (c.dead)
        return close(c);
    work_.notify_one();
}

void ConnectionGate::sweep() {
    const auto now = Clock::now();
    std::vector<Connection*> expired;
    for (auto& [fd, c] : connections_) {
        if (c->requestEnd > 0)
            continue; // with a worker
        const bool late = c->partial ? now - c->requestStart > limits_.requestDeadline
                                     : now - c->idleSince > limits_.idleTimeout;
        if (late)
            expired.push_back(c.get());
    }
    for (Connection* c : expired) {
        if (c->partial)
            refuse(*c, "408 Request Timeout");
        else
            close(*c);
    }
}

void ConnectionGate::refuse(Connection& c, const char* status) {
    const std::string reply = std::string("HTTP/1.1 ") + status +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n"
                              "X-Content-Type-Options: nosniff\r\n\r\n";
    sendAll(c.fd, reply.c_str());
    close(c);
}

void ConnectionGate::close(Connection& c) {
    const int fd = c.fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    connections_.erase(fd); // c is gone from here on
}

// ---- Workers -------------------------------------------------------------------------

void ConnectionGate::workerLoop() {
    for (;;) {
        Connection* c = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return !ready_.empty() || (stopping_ && busy_ == 0); });
            if (ready_.empty())
                return;
            c = ready_.front();
            ready_.pop_front();
            ++busy_;
        }
        serveOne(*c);
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            returned_.push_back(c);
            --busy_;
            stopping = stopping_;
        }
        if (stopping) { // only a stop waits on these
            idle_.notify_all();
            work_.notify_all();
        }
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    }
}

void ConnectionGate::serveOne(Connection& c) {
    const QByteArray request = c.buffer.left(c.requestEnd);
    c.buffer.remove(0, c.requestEnd);
    c.requestEnd = 0;
    c.continued = false;
    bool closed = false;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        stopping = stopping_;
    }
    const bool last = ++c.served >= limits_.requestsPerConnection || stopping;
    BufferedStream stream(c.fd, request, limits_.writeTimeout);
    const bool ok = serve_(&stream, last, closed);
    c.dead = !ok || closed || last;
}

} // namespace talvern::club
