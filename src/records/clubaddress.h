#pragma once
// Where the club server lives. The build settings give the club's base address
// and the page paths; the full addresses are built into the program only in
// enciphered form. A run can be pointed at another club server with the
// command-line option --club URL or the environment variable TALVERN_CLUB_URL
// (the option wins); without either, the club the player chose in the game
// (kept in "Talvern.club" beside the settings file) is used.

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <QUrl>

class QCommandLineParser;

namespace talvern {

struct ClubConfig {
    QByteArray PathListUrl;     // enciphered with the settings key word
    QByteArray StatPath;        // fallback, enciphered with the settings key word
    QByteArray AccountPath;     // fallback, enciphered with the account-path key word
    QByteArray TopTenPath;      // first-file value, enciphered with the settings key word
    QString helpUrl;            // the game's help page (plain)
    QStringList siteUrls;       // the two official site addresses of the About window (plain)
    QString externalAddressUrl; // the page that answers the caller's address (plain)
    int timeoutMs = 5000;       // bound on each path list request
};

// The deciphered path list address.
QUrl pathListUrl(const ClubConfig& config);

// The addresses chosen when the program was built.
ClubConfig builtInClubConfig();

// The same pages on the club server at base (e.g. "http://127.0.0.1:8470/").
ClubConfig clubConfigFor(const QUrl& base);

// Accepts an absolute http or https address with a host; anything else gives an
// empty result and a message in error.
QUrl parseClubUrl(const QString& text, QString* error);

// The process-wide choice, built-in until selectClub or setClubConfig changes it.
const ClubConfig& clubConfig();
void setClubConfig(const ClubConfig& config);

// The --club option for the program's command-line parser.
QCommandLineOption clubCommandLineOption();

// Chooses the club for this run: optionValue (the --club value, may be empty),
// else TALVERN_CLUB_URL, else the built-in addresses. A bad address leaves the
// choice unchanged and returns false with a message in error.
bool selectClub(const QString& optionValue, QString* error);
// The same, taking the option value from a parser that knows clubCommandLineOption().
bool selectClub(const QCommandLineParser& parser, QString* error);
// The last selectClub took its address from the option or the variable.
bool clubChosenOutside();

// The club the player chose in the game: one line, the address, in
// "<programFolder>/Talvern.club"; empty when there is none.
QString chosenClubFile(const QString& programFolder);
QString readChosenClub(const QString& programFolder);
// Keeps text (checked as --club is; empty removes the choice) for the next
// starts; false with a message in error when it is no club address or could
// not be written.
bool writeChosenClub(const QString& programFolder, const QString& text, QString* error);
// Uses the chosen club for this run unless the option or the variable chose
// one; a file that holds no club address is ignored (false, error says why).
bool useChosenClub(const QString& programFolder, QString* error);

} // namespace talvern
