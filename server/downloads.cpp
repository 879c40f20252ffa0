/*
 * Serves the files of one folder under the download prefix, streaming each from its open
 * descriptor. The route checks the name, opens the file and answers HEAD from the size alone; a
 * GET must then win one of a bounded number of slots. The descriptor and slot travel together in a
 * FileBody. On a gate worker the head is written here and the gate sends the bytes after it;
 * otherwise the library pulls pieces through a content provider.
 */
#include "downloads.h"

#include "gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>

namespace talvern::club {

namespace {

const char FileType[] = "application/octet-stream";

// 1 to 100 letters, digits, dots, dashes or underscores, not starting with a dot: no separator can
// appear, so the name stays inside the folder.
bool safeFileName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    return true;
}

// An open regular file of the folder, or -1.
int openOffered(const QString& folder, const std::string& name, qint64* size) {
    if (!safeFileName(name))
        return -1;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromStdString(name)));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // fstat on the opened descriptor, not the path, so the size and the regular-file check
    // describe the file actually sent.
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        *size = st.st_size;
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

struct Span {
    qint64 offset = 0, length = 0;
};

// The part of a file of `size` bytes one range asks for (the library has read
// the header: -1 for a missing end); nothing when it lies outside the file.
std::optional<Span> rangeOf(const std::pair<ssize_t, ssize_t>& r, qint64 size) {
    qint64 first = r.first, last = r.second;
    // With size 1000: bytes=-200 gives 800..999, bytes=500- gives 500..999, bytes=0-5000 is cut to
    // 0..999, and bytes=1000- gives nothing. An empty file satisfies no range.
    if (first < 0) { // the last `last` bytes
        first = std::max<qint64>(size - last, 0);
        last = size - 1;
    } else if (last < 0 || last >= size) {
        last = size - 1;
    }
    if (first >= size || first > last)
        return std::nullopt;
    return Span{first, last - first + 1};
}

void answer(httplib::Response& res, int status, const char* text) {
    res.status = status;
    res.set_content(text, "text/plain");
}

// On a gate worker: the head here, the file from the event thread. A request
// for several ranges is refused (the head would not describe what follows).
void sendFromGate(const httplib::Request& req, httplib::Response& res, FileBody& body,
                  qint64 size) {
    Span span{0, size};
    if (req.ranges.size() > 1)
        return answer(res, 416, "");
    if (req.ranges.size() == 1) {
        const auto r = rangeOf(req.ranges.front(), size);
        if (!r) {
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return answer(res, 416, "");
        }
        span = *r;
        res.set_header("Content-Range", "bytes " + std::to_string(span.offset) + '-' +
                                            std::to_string(span.offset + span.length - 1) + '/' +
                                            std::to_string(size));
    }
    body.offset = span.offset;
    body.length = span.length;
    // On failure the body stays here, and the caller's copy closes the file and frees the slot.
    if (!ConnectionGate::sendFileAfterHead(body))
        return answer(res, 500, "error");
    res.status = req.ranges.empty() ? 200 : 206;
    res.set_header("Content-Type", FileType);
    res.set_header("Content-Length", std::to_string(span.length));
}

// Over TLS the library sends it, reading piece by piece (and answers ranges).
void sendThroughLibrary(httplib::Response& res, FileBody body, qint64 size) {
    // Shared so the provider's copies keep descriptor and slot alive; pread needs no file
    // position, and a read of 0 or an error ends the transfer.
    auto file = std::make_shared<FileBody>(std::move(body));
    res.set_content_provider(
        size_t(size), FileType, [file](size_t offset, size_t length, httplib::DataSink& sink) {
            char piece[64 * 1024];
            const ssize_t n =
                ::pread(file->fd, piece, std::min(length, sizeof piece), off_t(offset));
            return n > 0 && sink.write(piece, size_t(n));
        });
}

} // namespace

QString downloadFolder(const ClubConfig& config) {
    // The avatar folder's parent plus downloads: /srv/club/avatars gives /srv/club/downloads.
    return QFileInfo(config.avatarFolder).absolutePath() + QStringLiteral("/downloads");
}

Downloads::Downloads(QString folder, int atOnce) : folder_(std::move(folder)), atOnce_(atOnce) {}

std::shared_ptr<void> Downloads::takeSlot() {
    // Adding first and undoing on overflow keeps the count right under concurrent callers: with
    // atOnce 16 and 16 running, the add returns 16 and is taken back.
    if (running_->fetch_add(1) >= atOnce_) {
        running_->fetch_sub(1);
        return {};
    }
    std::shared_ptr<std::atomic<int>> running = running_;
    // The pointer owns nothing; its deleter only decrements the captured counter.
    return std::shared_ptr<void>(running.get(), [running](void*) { running->fetch_sub(1); });
}

void Downloads::addRoutes(httplib::Server& server) {
    const std::string pattern = std::string(kDownloadPrefix) + "([^/]+)";
    server.Get(pattern, [this](const httplib::Request& req, httplib::Response& res) {
        qint64 size = 0;
        const int fd = openOffered(folder_, req.matches[1].str(), &size);
        if (fd < 0)
            return answer(res, 404, "missing");
        if (req.method == "HEAD") {
            ::close(fd);
            res.set_header("Content-Type", FileType);
            res.set_header("Content-Length", std::to_string(size));
            return;
        }
        // Taken only after the file opened, so a missing file or a HEAD never holds a slot.
        std::shared_ptr<void> slot = takeSlot();
        if (!slot) {
            ::close(fd);
            res.set_header("Retry-After", "10");
            return answer(res, 503, "busy");
        }
        FileBody body(fd, 0, size, std::move(slot));
        if (ConnectionGate::servingHere())
            sendFromGate(req, res, body, size);
        else
            sendThroughLibrary(res, std::move(body), size);
    });
}

} // namespace talvern::club
