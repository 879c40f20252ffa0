#pragma once
// The two records files of the program folder and the operations that change
// them, without any file access: "Talvern.clb" (five local players and the
// local Top 10) and "Talvern.net" (the ten most recent pairs of network
// tournament opponents).
//
// Both are fixed-width text in code page 1251 with CR LF line ends, closed by
// a tag line and a checksum line. The checksum line holds three sums over the
// characters of every line above it: all characters, those at even positions
// and those at positions divisible by three (positions counted from 1).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace talvern {

inline constexpr int kGameKindNumber = 25; // tag line character 1 is this + 100
inline constexpr int kVersionNumber = 15;  // tag line character 2 is this + 100

enum class RecordsFileKind { Club, Net };

// Why a file failed its check; the numbers are the described codes.
enum class RecordsCheck {
    Valid = 0,
    CannotOpen = 1,
    TooShort = 2, // too few lines, or a line shorter than its width
    WrongChecksum = 3,
    ForeignTag = 4, // another game's or another version's file
    BadField = 5,   // a number field holding something else than a number
};

struct RecordsChecksums {
    int all = 0;
    int even = 0;
    int third = 0;
    bool operator==(const RecordsChecksums&) const = default;
};

// The sums over the lines' characters (Unicode code of each character read),
// each kept below one million so that it fits its six digits.
RecordsChecksums computeChecksums(const QStringList& lines);
// The checksum line for these lines: the old line's first 10 characters (the
// records label among them) and the three sums.
QString sealedChecksumLine(const QStringList& linesAbove, const QString& oldChecksumLine);

// File bytes <-> lines (code page 1251; CR LF written, CR LF or LF read).
QStringList recordsLines(const QByteArray& content);
QByteArray recordsBytes(const QStringList& lines);

// The whole check of a file's lines: line count and widths, checksums, tag,
// and that every used number field reads as a number.
RecordsCheck checkRecordsLines(const QStringList& lines, RecordsFileKind kind);

// One local player. Slots 1 to 5 are the file's lines, slot 6 the working
// record of a new player or of the player whose game is being recorded.
struct TPlayerRecord {
    QString Name;   // at most 10 characters, stored without padding
    QString Pw;     // the plain password, exactly 5 characters
    QString PwCode; // Pw enciphered: 7 characters and 3 blanks
    int Kon = -1;   // games played; -1 marks a free slot
    int Win = 0, Won = 0, Nih = 0, Sco = 0;
    int KonL = 0, WinL = 0, WonL = 0, NihL = 0, ScoL = 0; // the current cycle of ten
    int Rating = 1200;
    int PcRating = 1200; // the computer's rating against this player

    bool isFree() const { return Kon == -1; }
    // The counters as the records file writes them: Kon, Win, Won, Nih, Sco,
    // KonL, WinL, WonL, NihL, ScoL, right-aligned to their widths.
    std::array<QString, 10> counterTexts() const;
};

// A password as stored: padded with blanks (or cut) to five characters.
QString padPassword(const QString& typed);
// A new player with every counter 0; the name keeps its first 10 characters.
TPlayerRecord newPlayerRecord(const QString& name, const QString& typedPassword);

struct TTop10Row {
    QString Name;  // at most 10 characters
    QString Score; // 7 characters, right-aligned; all blanks in an empty row
    bool isEmpty() const { return Score.trimmed().isEmpty(); }
};

struct ClubRecords {
    std::array<TPlayerRecord, 11> slots; // index 1 to 10; 0 unused
    std::array<TTop10Row, 10> top;
    QString tagLine;
    QString checksumLine;
    QString label; // characters 8 to 10 of the checksum line
};

// Reads a checked file; nullopt (with the reason) when it fails the check.
std::optional<ClubRecords> parseClubRecords(const QByteArray& content, RecordsCheck* why = nullptr);
// The whole file, sealed; the records keep the new checksum line.
QByteArray formatClubRecords(ClubRecords& records);
// The content a first run lays down: five free slots and an empty Top 10.
ClubRecords firstClubRecords();

// The slot's record goes to the working slot 6, the slots below move up and
// slot 5 becomes free.
void takeOutPlayer(ClubRecords& records, int slot);
// The working record goes into slots 1 to 5 at the place its Sco earns, above
// players with the same Sco; the fifth falls out when the table is full.
// Returns the slot it went to.
int putBackPlayer(ClubRecords& records);
// Offers the working record's ScoL to the Top 10; returns the place 1 to 10 it
// took, or 11 when it stays out.
int offerTop10(ClubRecords& records);

// The rating after a game: R against O with score x (1 won, 0 lost, 0.5 drawn),
// K 30 below 1500, 15 below 2400, else 10; rounded half to even.
int rate(int R, int O, double x);

enum class TournamentResult { Lost = 1, Won = 2, Drawn = 3 };

struct TournamentOutcome {
    bool cycleComplete = false; // the tenth game of a cycle
    int cycleScore = 0;         // ScoL at the end of the cycle
    int place = 11;             // Top 10 place when the cycle was offered
    int slot = 0;               // where the player stands in the table now
};

// Counters, cycle counters and both ratings of a record after one game.
void applyTournamentResult(TPlayerRecord& record, TournamentResult result);
// A tournament game against the computer of mode 1 to 6 is over: the record of
// that slot is updated, taken out of the table, offered to the Top 10 with a
// complete cycle (whose counters are then reset) and put back by its score.
TournamentOutcome recordTournamentGame(ClubRecords& records, int mode, TournamentResult result);

// One pair of network tournament opponents.
struct TNetEntry {
    QString Date;  // dd.mm.yyyy of the latest game
    QString Name1; // the local player at the latest game (at most 10 characters)
    QString Name2;
    int Score1 = 0; // games won by Name1
    int Score2 = 0;
    int Games = -1; // -1 marks a free entry
    bool isFree() const { return Games == -1; }
};

struct NetRecords {
    std::array<TNetEntry, 10> entries; // the most recent first
    QString tagLine;
    QString checksumLine;
};

std::optional<NetRecords> parseNetRecords(const QByteArray& content, RecordsCheck* why = nullptr);
QByteArray formatNetRecords(NetRecords& records);
NetRecords firstNetRecords();

// A network tournament game between P (this program's player) and O is over;
// the pair's entry, seen from either side, moves to the top with P first.
void recordNetGame(NetRecords& records, TournamentResult result, const QString& P, const QString& O,
                   const QString& date);

} // namespace talvern
