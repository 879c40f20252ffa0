#pragma once
// Pages for people rather than for the game's requests: the help page (also
// the club's home page) and the files the club offers for download, taken
// from the folder "downloads" beside the avatar folder.

#include "config.h"

namespace httplib {
class Server;
}

namespace talvern::club {

inline constexpr char kHelpPage[] = "/help";
inline constexpr char kDownloadPrefix[] = "/download/";

// The folder whose files are served under kDownloadPrefix.
QString downloadFolder(const ClubConfig& config);

void addHelpPages(httplib::Server& server, const ClubConfig& config);

} // namespace talvern::club
