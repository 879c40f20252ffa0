#pragma once
// The files the club offers for download, from the folder "downloads" beside
// the avatar folder. A download is streamed from the file: on plain HTTP the
// gate's event thread sends it straight from the file after the reply's head
// (gate.h); over TLS the library reads it in pieces as it sends. At most
// `atOnce` run at once (503 for the next one), so many slow downloads cost
// descriptors, never memory or threads.

#include "config.h"

#include <atomic>
#include <memory>

namespace httplib {
class Server;
}

namespace talvern::club {

inline constexpr char kDownloadPrefix[] = "/download/";

// The folder whose files are served under kDownloadPrefix.
QString downloadFolder(const ClubConfig& config);

class Downloads {
public:
    Downloads(QString folder, int atOnce);
    void addRoutes(httplib::Server& server);

    // A slot for one download, released when the last copy is dropped;
    // empty when `atOnce` run already.
    std::shared_ptr<void> takeSlot();

private:
    QString folder_;
    int atOnce_;
    // Shared with the slots, which may end after this object (a reply still
    // being sent when the server stops).
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace talvern::club
