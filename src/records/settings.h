#pragma once
// The user settings (one record for the whole program) and their file
// "Talvern.cfg": 19 lines of 8-bit text in code page 1251 with CR LF line ends,
// every value at a fixed line and character position, each group preceded by
// a comment line in angle brackets.

#include "records/clubaddress.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace talvern {

struct TSettings {
    int FirstCourse = 2; // 1 the computer moves first, 2 the person
    int Level = 7;       // search depth of the computer player
    bool Diagonal = true;
    int Theme = 0;              // 0 classic, 1 red-yellow
    bool InstallCounted = true; // X1: the statistics script counted this installation
    bool LikeSent = true;       // X2: a like has been sent
    bool Sound = true;
    bool Voice = true;
    bool ShowTime = true;  // kept only; this game shows no clock
    bool ShowTime2 = true; // kept only
    bool Rain = false;
    int Board = 0;    // 0..7 flat boards, 8..24 perspective boards
    int PieceSet = 1; // 0..3
    int Language = 0; // 0 English, 1 Russian, 2 German, 3 French
    QString PeerAddress;
    QString PeerPort;
    QString PlayerName;     // at most 10 characters
    QByteArray TopTenPath;  // enciphered (settings key word)
    QString TopTenUrl;      // TopTenPath deciphered
    QString GuestNick;      // at most 12 characters
    QString GuestCountry;   // country code C-NNN
    QString GuestCity;      // at most 10 characters
    QString GuestSex;       // "M" or "W"
    QByteArray StatPath;    // enciphered (settings key word)
    QString StatUrl;        // StatPath deciphered
    QByteArray AccountPath; // enciphered (account-path key word); deciphered at each use
    bool TopTenOpen = false;
    bool ChatOpen = false;
};

inline constexpr char kSettingsFileName[] = "Talvern.cfg";
inline constexpr int kPlayerNameMax = 10;
inline constexpr int kGuestNickMax = 12;
inline constexpr int kGuestCountryMax = 15;
inline constexpr int kGuestCityMax = 10;
inline constexpr int kMaxBoard = 24;
inline constexpr int kMaxPieceSet = 3;
// The guest identity of a first file.
inline constexpr char kFirstGuestNick[] = "Incognito";
inline constexpr int kFirstLevel = 2; // the level of a new installation
inline constexpr char kFallbackCountry[] = "1-001";
inline constexpr char kFallbackCity[] = "Moscow";
inline constexpr char kFallbackSex[] = "M";

// The settings file in a program folder.
QString settingsFilePath(const QString& programFolder);

// True for a country code C-NNN whose index lies in the continent's list.
bool isValidCountryCode(const QString& code);

// How far the settings file was read.
enum class SettingsRead {
    NoFile,   // absent or unreadable: the start values and the first-file values stand
    Stopped,  // the country line was not five characters long: reading stopped there
    Complete, // read up to its sex line
};

// Fills s from the file in programFolder; reads the file only, never the
// network. A start without a file takes the values of a complete first file
// (the guest identity fallbacks and the built-in enciphered paths), so the
// file written at start-up is complete.
SettingsRead ReadSettings(TSettings& s, const QString& programFolder,
                          const ClubConfig& club = clubConfig());

// Whether the server paths are looked up after a read that ended so: after a
// complete file, and after a start without a file (whose values are those of
// a complete first file); not after a file that stopped at its country line.
bool pathLookUpDue(SettingsRead read);

// Applies the path list answers for the World Top Ten, the statistics and the
// account page to s; page is nothing when the path list did not answer.
// Returns true when a value that the file keeps (lines 14 and 19) changed.
bool applyPathList(TSettings& s, const std::optional<QString>& page, const ClubConfig& club);

// The club's account page, deciphered from s.AccountPath.
QUrl accountPageUrl(const TSettings& s);

// The 19 lines of the file for s.
QByteArray settingsFileContent(const TSettings& s);

// Rewrites the file from s. The new content goes to a temporary file that then
// replaces the old one, so a failed write leaves the old file as it was.
// Returns false when nothing could be written.
bool WriteSettings(const TSettings& s, const QString& programFolder);

} // namespace talvern
