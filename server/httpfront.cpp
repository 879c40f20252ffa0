#include "httpfront.h"

#include "downloads.h"
#include "gate.h"
#include "helppages.h"
#include "metrics.h"

#include "core/clubpaths.h"
#include "core/cp1251.h"

#include <QFile>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <sys/socket.h>

namespace talvern::club {

namespace {

using Clock = std::chrono::steady_clock;

// The library listens with a backlog of 5: when many clients connect at once
// the kernel drops their SYNs and they retry a second later. Listening again
// on the bound socket widens the queue.
template <class Base> class WideBacklog : public Base {
public:
    using Base::Base;
    void widenBacklog() { ::listen(this->svr_sock_, 1024); }
#if defined(__SANITIZE_THREAD__)
    // The library builds some tables on first use, in function-local statics:
    // the request methods it knows, the patterns of a range and of a part of a
    // multipart form. ThreadSanitizer does not see the library's guard of such
    // a static, and takes the first request's building of one and a later
    // request's reading of it on another thread for a race. Built here, on
    // the starting thread, before any handler is set or any worker starts.
    void buildLibraryTables() {
        static const char* const requests[] = {
            "GET / HTTP/1.1\r\nRange: bytes=0-0\r\n\r\n",
            "POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
            "Content-Length: 59\r\n\r\n"
            "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nc\r\n--b--\r\n"};
        for (const char* request : requests) {
            ReadOnlyStream stream(request);
            bool closed = false;
            this->process_request(stream, true, closed, nullptr);
        }
    }

private:
    // A request from memory; the reply goes nowhere.
    class ReadOnlyStream final : public httplib::Stream {
    public:
        explicit ReadOnlyStream(std::string_view text) : text_(text) {}
        bool is_readable() const override { return !text_.empty(); }
        bool is_writable() const override { return true; }
        ssize_t read(char* ptr, size_t size) override {
            const size_t n = std::min(size, text_.size());
            text_.copy(ptr, n);
            text_.remove_prefix(n);
            return ssize_t(n);
        }
        ssize_t write(const char*, size_t size) override { return ssize_t(size); }
        void get_remote_ip_and_port(std::string&, int&) const override {}
        void get_local_ip_and_port(std::string&, int&) const override {}
        socket_t socket() const override { return INVALID_SOCKET; }

    private:
        std::string_view text_;
    };
#endif
};
using TlsServer = WideBacklog<httplib::SSLServer>;

// The plain server hands every accepted connection to the gate, which calls
// back for each complete request (see gate.h).
class PlainServer final : public WideBacklog<httplib::Server> {
public:
    void setGate(ConnectionGate* gate) { gate_ = gate; }
    bool serveBuffered(httplib::Stream& stream, bool closeAfter, bool& closed) {
        return process_request(stream, closeAfter, closed, nullptr);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        gate_->adopt(sock);
        return true;
    }
    ConnectionGate* gate_ = nullptr;
};

// Runs the accept loop's task at once (it only hands the socket to the
// gate); stopping the queue stops the gate.
class GateQueue final : public httplib::TaskQueue {
public:
    explicit GateQueue(ConnectionGate& gate) : gate_(gate) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { gate_.stop(); }

private:
    ConnectionGate& gate_;
};

GateLimits gateLimits(const ClubConfig& c) {
    GateLimits l;
    l.workers = c.threads;
    l.queueLimit = c.threads * 8;
    l.maxConnections = c.maxConnections;
    // Behind a proxy every connection comes from the proxy, which limits its
    // clients itself.
    l.maxConnectionsPerAddress = c.trustForwardedFor ? 0 : c.maxConnectionsPerAddress;
    l.headerBytes = c.headerMaxBytes;
    l.headerLines = c.headerMaxLines;
    l.bodyBytes = std::max(c.formMaxBytes, c.avatarMaxBytes + 16 * 1024);
    l.requestDeadline = std::chrono::seconds(c.readTimeoutSeconds);
    l.idleTimeout = std::chrono::seconds(c.idleTimeoutSeconds);
    l.writeDeadline = std::chrono::seconds(c.writeTimeoutSeconds);
    l.fileBytesPerSecond = c.downloadMinRate;
    return l;
}

// What the log line of the request being served on this thread says.
struct LogState {
    Clock::time_point start;
    const char* kind = "-";
};
thread_local LogState logState;

// Now in UTC, as 2026-12-18T04:01:25.123Z. Formatted by the C library: Qt's
// date formatting takes its calendar registry's lock, and every worker writes
// a line per request.
std::array<char, 32> logTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text.data() + n, text.size() - n, ".%03dZ", int(millis));
    return text;
}

void logLine(const httplib::Request& req, const httplib::Response& res, Metrics& metrics) {
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - logState.start).count();
    const double databaseMs = takeDatabaseSeconds() * 1000;
    metrics.record(logState.kind, res.status, ms, databaseMs);
    const auto time = logTime();
    // The path only: a query string could carry what a client should not send.
    // A file sent after the head is not in the body: its length is in the head.
    const size_t size =
        res.body.empty() && res.has_header("Content-Length")
            ? size_t(std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10))
            : res.body.size();
    std::fprintf(stderr, "%s %s %s %s %s %d %zu %.1fms db %.1fms\n", time.data(),
                 req.remote_addr.c_str(), req.method.c_str(), req.path.c_str(), logState.kind,
                 res.status, size, ms, databaseMs);
}

const char* ReplyType = "text/plain; charset=windows-1251";

void answer(httplib::Response& res, const Reply& reply) {
    logState.kind = reply.kind;
    res.status = reply.status;
    const QByteArray body = toCp1251(reply.text);
    res.set_content(body.constData(), body.size(), ReplyType);
}

// SO_REUSEADDR only (a restart may bind while old connections linger), not
// the library's default SO_REUSEPORT: a second server on a port in use must
// fail to start rather than share the port.
void listeningSocketOptions(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// A request whose length is ambiguous (two Content-Length headers, or one
// beside Transfer-Encoding) could be read differently by a proxy in front:
// it is refused before its body is read, and the connection closed.
bool ambiguousLength(const httplib::Request& req) {
    const size_t lengths = req.get_header_value_count("Content-Length");
    return lengths > 1 || (lengths == 1 && req.has_header("Transfer-Encoding"));
}

// The pages take form bodies only: a body of another type (a browser's
// text/plain form from another site) is not read as a form.
bool isFormBody(const httplib::Request& req) {
    const std::string type = req.get_header_value("Content-Type");
    const std::string form = "application/x-www-form-urlencoded";
    return type.compare(0, form.size(), form) == 0 &&
           (type.size() == form.size() || type[form.size()] == ';');
}

} // namespace

HttpFront::HttpFront(ClubService& service, Repository& repo, const ClubConfig& config)
    : service_(service), repo_(repo), config_(config),
      downloads_(std::make_unique<Downloads>(downloadFolder(config), config.downloadsAtOnce)) {
    if (!config.tlsCertificate.isEmpty()) {
        server_ = std::make_unique<TlsServer>(config.tlsCertificate.toLocal8Bit().data(),
                                              config.tlsKey.toLocal8Bit().data());
        const int threads = config.threads;
        server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
#if defined(__SANITIZE_THREAD__)
        static_cast<TlsServer&>(*server_).buildLibraryTables();
#endif
    } else {
        auto plain = std::make_unique<PlainServer>();
        PlainServer* raw = plain.get();
#if defined(__SANITIZE_THREAD__)
        raw->buildLibraryTables();
#endif
        gate_ = std::make_unique<ConnectionGate>(
            gateLimits(config), [raw](void* stream, bool closeAfter, bool& closed) {
                return raw->serveBuffered(*static_cast<httplib::Stream*>(stream), closeAfter,
                                          closed);
            });
        raw->setGate(gate_.get());
        server_ = std::move(plain);
        ConnectionGate* gate = gate_.get();
        server_->new_task_queue = [gate] { return new GateQueue(*gate); };
    }
    server_->set_payload_max_length(
        size_t(std::max(config.formMaxBytes, config.avatarMaxBytes + 16 * 1024)));
    server_->set_read_timeout(config.readTimeoutSeconds, 0);
    server_->set_write_timeout(config.writeTimeoutSeconds, 0);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(5);
    server_->set_tcp_nodelay(true);
    server_->set_socket_options(listeningSocketOptions);
    server_->set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        logState = LogState{Clock::now(), "-"};
        takeDatabaseSeconds(); // this request's own time from here
        if (!ambiguousLength(req))
            return httplib::Server::HandlerResponse::Unhandled;
        logState.kind = "ambiguous-length";
        res.status = 400;
        res.set_header("Connection", "close");
        res.set_content("bad", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "request failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "request failed\n");
            }
            logState.kind = "failed";
            res.status = 500;
            res.set_content("error", "text/plain");
        });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        logLine(req, res, metrics_);
    });
    addRoutes();
}

HttpFront::~HttpFront() {
    if (metricsThread_.joinable()) {
        metricsServer_->stop();
        metricsThread_.join();
    }
}

QString HttpFront::remoteAddress(const void* request) const {
    const auto& req = *static_cast<const httplib::Request*>(request);
    if (config_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
        const QString forwarded = QString::fromLatin1(req.get_header_value("X-Forwarded-For"));
        return forwarded.split(u',').last().trimmed();
    }
    return QString::fromStdString(req.remote_addr);
}

void HttpFront::addRoutes() {
    const std::pair<const char*, Page> pages[] = {{clubpaths::Account, Page::Account},
                                                  {clubpaths::Stat, Page::Stat},
                                                  {clubpaths::TopTen, Page::TopTen}};
    for (const auto& [path, page] : pages) {
        const Page p = page;
        server_->Post(path, [this, p](const httplib::Request& req, httplib::Response& res) {
            if (!isFormBody(req)) {
                answer(res, Reply{415, QStringLiteral("bad"), "not-a-form"});
                return;
            }
            const QByteArray body = QByteArray::fromStdString(req.body);
            answer(res, service_.handle(p, body, remoteAddress(&req)));
        });
    }
    server_->Post(
        clubpaths::AvatarUpload, [this](const httplib::Request& req, httplib::Response& res) {
            if (!req.is_multipart_form_data() || !req.has_file("file") || !req.has_file("nick") ||
                !req.has_file("pw")) {
                answer(res, Reply{400, QStringLiteral("failed"), "avatar-upload"});
                return;
            }
            Reply reply = service_.uploadAvatar(
                QString::fromUtf8(req.get_file_value("nick").content),
                QString::fromUtf8(req.get_file_value("pw").content),
                QByteArray::fromStdString(req.get_file_value("file").content), remoteAddress(&req));
            reply.kind = "avatar-upload";
            answer(res, reply);
        });
    const std::string avatarPattern = std::string(clubpaths::AvatarFolder) + "([^/]+)\\.jpg";
    server_->Get(avatarPattern, [this](const httplib::Request& req, httplib::Response& res) {
        logState.kind = "avatar";
        const auto path = service_.avatarPath(QString::fromUtf8(req.matches[1].str()));
        QFile file(path.value_or(QString()));
        if (!path || !file.open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content("missing", "text/plain");
            return;
        }
        const QByteArray data = file.readAll();
        res.set_content(data.constData(), data.size(), "image/jpeg");
    });
    server_->Get(clubpaths::PathList, [this](const httplib::Request& req, httplib::Response& res) {
        logState.kind = "path-list";
        const QByteArray list =
            service_.pathList(QString::fromStdString(req.get_header_value("Host")));
        res.set_content(list.constData(), list.size(), "text/plain; charset=utf-8");
    });
    server_->Get(clubpaths::ExternalAddress,
                 [this](const httplib::Request& req, httplib::Response& res) {
                     logState.kind = "address";
                     res.set_content((remoteAddress(&req) + u'\n').toStdString(), "text/plain");
                 });
    addHelpPages(*server_);
    downloads_->addRoutes(*server_);
    if (config_.metrics && config_.metricsListen.isEmpty()) {
        server_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
            logState.kind = "metrics";
            res.set_content(metrics_.text(), "text/plain; version=0.0.4");
        });
    }
    server_->Get(clubpaths::Health, [this](const httplib::Request&, httplib::Response& res) {
        logState.kind = "health";
        const bool ok = repo_.healthy();
        res.status = ok ? 200 : 503;
        res.set_content(ok ? "ok\n" : "database unavailable\n", "text/plain");
    });
}

// A small server of its own for the scraper, on an address the internet does
// not reach; its requests are not counted or logged.
bool HttpFront::bindMetrics() {
    if (config_.metricsListen.isEmpty())
        return true;
    const int colon = config_.metricsListen.lastIndexOf(u':');
    const std::string host = config_.metricsListen.left(colon).toStdString();
    const int port = config_.metricsListen.mid(colon + 1).toInt();
    metricsServer_ = std::make_unique<httplib::Server>();
    metricsServer_->new_task_queue = [] { return new httplib::ThreadPool(2); };
    metricsServer_->set_read_timeout(5, 0);
    metricsServer_->set_write_timeout(5, 0);
    metricsServer_->set_socket_options(listeningSocketOptions);
    metricsServer_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(metrics_.text(), "text/plain; version=0.0.4");
    });
    metricsPort_ = port == 0 ? metricsServer_->bind_to_any_port(host)
                             : (metricsServer_->bind_to_port(host, port) ? port : -1);
    if (metricsPort_ <= 0)
        return false;
    metricsThread_ = std::thread([this] { metricsServer_->listen_after_bind(); });
    return true;
}

int HttpFront::bind() {
    const std::string host = config_.listenHost.toStdString();
    int port = config_.listenPort;
    if (port == 0)
        port = server_->bind_to_any_port(host);
    else if (!server_->bind_to_port(host, port))
        port = -1;
    if (port > 0 && !bindMetrics())
        port = -1;
    if (port > 0) {
        if (auto* plain = dynamic_cast<PlainServer*>(server_.get()))
            plain->widenBacklog();
        else if (auto* tls = dynamic_cast<TlsServer*>(server_.get()))
            tls->widenBacklog();
    }
    return port;
}

bool HttpFront::serve() {
    return server_->listen_after_bind();
}

void HttpFront::stop() {
    server_->stop();
    if (metricsServer_)
        metricsServer_->stop();
}

} // namespace talvern::club
