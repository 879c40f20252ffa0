#include "gate.h"

#include <QList>

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace talvern::club {

using Clock = std::chrono::steady_clock;

// What a worker hands back: the reply in memory, then a file (a download).
struct Reply {
    QByteArray bytes;
    qsizetype sent = 0;
    FileBody file;
    bool closeAfter = false;
};

struct ConnectionGate::Connection {
    enum class State {
        Reading,    // event thread: reading a request (or waiting for one)
        WithWorker, // a worker: from the queue until it hands the reply back
        Writing,    // event thread: sending the reply
        Closed,     // event thread: freed at the end of this round
    };
    std::uint64_t id = 0;
    int fd = -1;
    std::string address; // the key of the per-address count
    State state = State::Reading;
    // Event thread only.
    QByteArray buffer; // bytes read and not yet handed to a worker
    Clock::time_point idleSince, requestStart, writeDeadline;
    bool partial = false;    // part of a request has arrived
    bool continued = false;  // "100 Continue" sent for the request being read
    bool peerClosed = false; // the client has sent its last byte
    int served = 0;
    // Handed to the worker with the request and back with the reply.
    QByteArray request;
    bool last = false; // the reply closes the connection
    Reply reply;
};

FileBody::FileBody(int fd, qint64 offset, qint64 length, std::shared_ptr<void> hold)
    : fd(fd), offset(offset), length(length), hold(std::move(hold)) {}

FileBody::FileBody(FileBody&& other) noexcept
    : fd(std::exchange(other.fd, -1)), offset(other.offset), length(other.length),
      hold(std::move(other.hold)) {}

FileBody& FileBody::operator=(FileBody&& other) noexcept {
    if (this != &other) {
        reset();
        fd = std::exchange(other.fd, -1);
        offset = other.offset;
        length = other.length;
        hold = std::move(other.hold);
    }
    return *this;
}

FileBody::~FileBody() {
    reset();
}

void FileBody::reset() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    length = 0;
    hold.reset();
}

namespace {

// ---- The library's view of one buffered request ---------------------------------

// Reads come from the request the gate has read (exactly that request, so
// nothing of a pipelined next one is consumed); writes go to the reply in
// memory, which the event thread sends. A worker never waits for a client.
class BufferedStream final : public httplib::Stream {
public:
    BufferedStream(int fd, const QByteArray& request, Reply& reply)
        : fd_(fd), request_(request), reply_(reply) {}

    bool is_readable() const override { return at_ < request_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const qsizetype n = std::min<qsizetype>(qsizetype(size), request_.size() - at_);
        if (n <= 0)
            return 0;
        std::memcpy(ptr, request_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    // The head, and the body when it is not a file (which follows them).
    ssize_t write(const char* ptr, size_t size) override {
        reply_.bytes.append(ptr, qsizetype(size));
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return fd_; }

    Reply& reply() { return reply_; }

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
    Reply& reply_;
    qsizetype at_ = 0;
};

// The reply this worker thread is writing, for sendFileAfterHead().
thread_local BufferedStream* currentStream = nullptr;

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

const char ServiceUnavailable[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                  "Connection: close\r\n\r\n";

// The key a connection counts under: the IPv4 address, or the /64 network
// of an IPv6 address (one subscriber's share); an IPv4 address mapped into
// IPv6 counts as itself.
std::string addressKey(int fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof(a);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        return std::string(reinterpret_cast<const char*>(&v4->sin_addr), 4);
    }
    if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        const auto* bytes = reinterpret_cast<const char*>(&v6->sin6_addr);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            return std::string(bytes + 12, 4);
        return std::string(bytes, 8);
    }
    return {};
}

constexpr qint64 SendBudget = 1024 * 1024; // per connection and round: no one starves the rest

enum class Sent { All, More, Failed };

// Sends what the socket takes now, up to SendBudget.
Sent sendSome(int fd, Reply& r) {
    qint64 budget = SendBudget;
    while (r.sent < r.bytes.size() && budget > 0) {
        const ssize_t n =
            ::send(fd, r.bytes.constData() + r.sent,
                   size_t(std::min<qint64>(r.bytes.size() - r.sent, budget)), MSG_NOSIGNAL);
        if (n > 0) {
            r.sent += n;
            budget -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Sent::More : Sent::Failed;
        }
    }
    while (r.sent == r.bytes.size() && r.file.length > 0 && budget > 0) {
        off_t offset = r.file.offset;
        const ssize_t n =
            ::sendfile(fd, r.file.fd, &offset, size_t(std::min(r.file.length, budget)));
        if (n > 0) {
            r.file.offset += n;
            r.file.length -= n;
            budget -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // 0: the file is shorter than its head said; the reply cannot be completed.
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Sent::More : Sent::Failed;
        }
    }
    return r.sent == r.bytes.size() && r.file.length == 0 ? Sent::All : Sent::More;
}

} // namespace

// ---- The gate ----------------------------------------------------------------------

ConnectionGate::ConnectionGate(const GateLimits& limits, Serve serve)
    : limits_(limits), serve_(std::move(serve)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = 0; // connections count from 1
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

bool ConnectionGate::servingHere() {
    return currentStream != nullptr;
}

bool ConnectionGate::sendFileAfterHead(FileBody& file) {
    if (!currentStream || currentStream->reply().file.fd >= 0)
        return false;
    currentStream->reply().file = std::move(file);
    return true;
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
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    if (thread_.joinable())
        thread_.join(); // every connection is closed: no request is queued or served
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    work_.notify_all();
    for (auto& w : workers_)
        w.join();
    workers_.clear();
}

// ---- The event thread ------------------------------------------------------------------

void ConnectionGate::loop() {
    epoll_event events[64];
    for (;;) {
        const int n = ::epoll_wait(epoll_, events, 64, 100);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == 0) {
                quint64 count;
                [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof(count));
                continue;
            }
            const auto it = connections_.find(events[i].data.u64);
            if (it != connections_.end())
                dispatch(*it->second);
        }
        takeIncoming();
        sweep();
        for (const std::uint64_t id : closed_)
            connections_.erase(id);
        closed_.clear();
        if (finished())
            break;
    }
}

// Stopping, and every connection is closed (those that wait for a request at
// once, the others once their reply is out).
bool ConnectionGate::finished() {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_)
            return false;
    }
    return connections_.empty();
}

void ConnectionGate::dispatch(Connection& c) {
    if (c.state == Connection::State::Reading)
        readFrom(c);
    else if (c.state == Connection::State::Writing)
        send(c);
}

void ConnectionGate::takeIncoming() {
    std::vector<int> adopted;
    std::vector<Connection*> returned;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        adopted.swap(adopted_);
        returned.swap(returned_);
        stopping = stopping_;
    }
    for (int fd : adopted) {
        if (stopping)
            ::close(fd);
        else
            accept(fd);
    }
    for (Connection* c : returned)
        takeBack(*c);
}

void ConnectionGate::accept(int fd) {
    std::string address = addressKey(fd);
    const bool full = int(connections_.size()) >= limits_.maxConnections;
    const bool fullHere = limits_.maxConnectionsPerAddress > 0 &&
                          perAddress_[address] >= limits_.maxConnectionsPerAddress;
    if (full || fullHere) {
        if (perAddress_[address] == 0)
            perAddress_.erase(address);
        sendAll(fd, ServiceUnavailable);
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    auto c = std::make_unique<Connection>();
    c->id = nextId_++;
    c->fd = fd;
    c->address = std::move(address);
    ++perAddress_[c->address];
    Connection& added = *c;
    connections_.emplace(c->id, std::move(c));
    epoll_event e{};
    e.data.u64 = added.id;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
    startReading(added);
}

// A worker has handed the connection back with its reply.
void ConnectionGate::takeBack(Connection& c) {
    c.request.clear();
    c.state = Connection::State::Writing;
    auto allowance = limits_.writeDeadline;
    if (c.reply.file.length > 0 && limits_.fileBytesPerSecond > 0)
        allowance +=
            std::chrono::milliseconds(c.reply.file.length * 1000 / limits_.fileBytesPerSecond);
    c.writeDeadline = Clock::now() + allowance;
    watch(c, EPOLLOUT);
    send(c);
}

void ConnectionGate::send(Connection& c) {
    const Sent sent = sendSome(c.fd, c.reply);
    if (sent == Sent::More)
        return; // on the next EPOLLOUT
    const bool again = sent == Sent::All && !c.reply.closeAfter;
    c.reply = Reply{}; // the file and its download slot go now
    if (!again)
        return close(c);
    startReading(c);
}

// Waits for the next request; one may be in the buffer already (pipelined).
void ConnectionGate::startReading(Connection& c) {
    c.state = Connection::State::Reading;
    c.idleSince = c.requestStart = Clock::now();
    c.partial = !c.buffer.isEmpty();
    c.continued = false;
    watch(c, EPOLLIN | EPOLLRDHUP);
    examine(c);
    if (c.state == Connection::State::Reading && c.peerClosed)
        close(c); // nothing more will come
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
                break; // examine() refuses it, or serves a request from it
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return close(c); // broken
        // The client has sent everything: a request complete in the buffer
        // is still answered.
        c.peerClosed = true;
        break;
    }
    examine(c);
    if (c.state == Connection::State::Reading && c.peerClosed)
        close(c);
}

void ConnectionGate::examine(Connection& c) {
    if (c.state != Connection::State::Reading || c.buffer.isEmpty())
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
    queue(c, h.headEnd + qsizetype(h.bodyLength));
}

// Hands the complete request at the buffer's start to the workers; from here
// until it comes back the connection is theirs.
void ConnectionGate::queue(Connection& c, qsizetype requestEnd) {
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        full = int(ready_.size()) >= limits_.queueLimit;
    }
    if (full) {
        sendAll(c.fd, ServiceUnavailable);
        return close(c);
    }
    unwatch(c);
    c.request = c.buffer.left(requestEnd);
    c.buffer.remove(0, requestEnd);
    if (c.buffer.isEmpty())
        c.buffer.clear(); // an idle connection keeps no buffer
    c.partial = false;
    c.last = ++c.served >= limits_.requestsPerConnection;
    c.reply = Reply{};
    c.state = Connection::State::WithWorker;
    {
        std::lock_guard lock(mutex_);
        c.last = c.last || stopping_;
        ready_.push_back(&c);
    }
    work_.notify_one();
}

void ConnectionGate::sweep() {
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        stopping = stopping_;
    }
    const auto now = Clock::now();
    if (stopping && stopDeadline_ == Clock::time_point())
        stopDeadline_ = now + limits_.writeDeadline; // replies in flight get this long
    std::vector<Connection*> late, timedOut, dropped;
    for (auto& [id, c] : connections_) {
        switch (c->state) {
        case Connection::State::Reading:
            if (stopping)
                dropped.push_back(c.get());
            else if (c->partial ? now - c->requestStart > limits_.requestDeadline
                                : now - c->idleSince > limits_.idleTimeout)
                (c->partial ? late : timedOut).push_back(c.get());
            break;
        case Connection::State::Writing:
            if (now > c->writeDeadline || (stopping && now > stopDeadline_))
                dropped.push_back(c.get()); // the reply is cut: nothing more can be said
            break;
        case Connection::State::WithWorker: // the worker's until it comes back
        case Connection::State::Closed:
            break;
        }
    }
    for (Connection* c : late)
        refuse(*c, "408 Request Timeout");
    for (Connection* c : timedOut)
        close(*c);
    for (Connection* c : dropped)
        close(*c);
}

void ConnectionGate::refuse(Connection& c, const char* status) {
    const std::string reply = std::string("HTTP/1.1 ") + status +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n"
                              "X-Content-Type-Options: nosniff\r\n\r\n";
    sendAll(c.fd, reply.c_str());
    close(c);
}

// Never for a connection a worker holds; the Connection itself is freed at
// the end of this round (an event of the round may still name it).
void ConnectionGate::close(Connection& c) {
    if (c.state == Connection::State::Closed || c.state == Connection::State::WithWorker)
        return;
    unwatch(c);
    ::close(c.fd);
    c.fd = -1;
    c.state = Connection::State::Closed;
    c.reply = Reply{};
    if (--perAddress_[c.address] <= 0)
        perAddress_.erase(c.address);
    closed_.push_back(c.id);
}

void ConnectionGate::watch(Connection& c, std::uint32_t events) {
    epoll_event e{};
    e.events = events;
    e.data.u64 = c.id;
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &e) != 0)
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &e);
}

// No events while a worker holds it (a hang-up would otherwise be reported
// over and over).
void ConnectionGate::unwatch(Connection& c) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
}

// ---- Workers -------------------------------------------------------------------------

void ConnectionGate::workerLoop() {
    for (;;) {
        Connection* c = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return !ready_.empty() || quit_; });
            if (ready_.empty())
                return;
            c = ready_.front();
            ready_.pop_front();
        }
        serveOne(*c);
        {
            std::lock_guard lock(mutex_);
            returned_.push_back(c);
        }
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    }
}

// Touches only what the connection hands to its worker: the socket (for its
// addresses), the request and the reply.
void ConnectionGate::serveOne(Connection& c) {
    BufferedStream stream(c.fd, c.request, c.reply);
    bool closed = false;
    currentStream = &stream;
    const bool ok = serve_(&stream, c.last, closed);
    currentStream = nullptr;
    c.reply.closeAfter = !ok || closed || c.last;
}

} // namespace talvern::club
