#pragma once
// Pages for people rather than for the game's requests: the help page (also
// the club's home page). The files offered for download are in downloads.h.

namespace httplib {
class Server;
}

namespace talvern::club {

inline constexpr char kHelpPage[] = "/help";

void addHelpPages(httplib::Server& server);

} // namespace talvern::club
