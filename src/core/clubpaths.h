#pragma once
// Where the pages of the club server live. The game's built-in defaults and
// the club server (talvern-club) use these same paths, so a player who starts
// both on one machine has a working club.

namespace talvern::clubpaths {

// The club server's default listening address and the base of every page.
constexpr const char* DefaultHost = "127.0.0.1";
constexpr int DefaultPort = 8470;
constexpr const char* DefaultBaseUrl = "http://127.0.0.1:8470";

constexpr const char* PathList = "/paths.txt";           // plain GET, UTF-8 key/value list
constexpr const char* Account = "/club/account";         // member requests (AccountPath)
constexpr const char* Stat = "/club/stat";               // tables, tournament, world statistics
constexpr const char* TopTen = "/club/topten";           // record board and chat
constexpr const char* AvatarFolder = "/club/ava/";       // GET AvatarFolder + nickname + ".jpg"
constexpr const char* AvatarUpload = "/club/ava/upload"; // multipart: file, nick, pw
constexpr const char* ExternalAddress = "/get_ip.php";   // plain GET, the caller's address
constexpr const char* Health = "/health";                // operators' health page

} // namespace talvern::clubpaths
