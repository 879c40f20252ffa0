#pragma once
// The records files of the program folder: "Talvern.clb" (local players and
// the local Top 10) and "Talvern.net" (network tournament pairs).
//
// Every change is made on a copy, written to a new file that then replaces
// the old one, and only kept in memory once it is on disk; so a crash leaves
// either the old or the new file, and a failed write changes nothing.

#include "core/records.h"

#include <QString>

#include <optional>

namespace talvern {

inline constexpr char kClubRecordsFile[] = "Talvern.clb";
inline constexpr char kNetRecordsFile[] = "Talvern.net";

// Checks one file: CannotOpen when it is missing or unreadable.
RecordsCheck CheckRecordsFile(const QString& path, RecordsFileKind kind);

struct RecordsFailure {
    QString path;
    RecordsCheck why;
};

class LocalRecords {
public:
    explicit LocalRecords(const QString& folder = QString());

    QString clubPath() const { return clubPath_; }
    QString netPath() const { return netPath_; }

    // A first run: writes valid empty files where none exist yet.
    bool layDownFirstFiles();
    // Start-up: checks and reads "Talvern.clb", then "Talvern.net"; reports
    // the first file that is missing or fails its check.
    std::optional<RecordsFailure> readAtStartUp();
    // Reads "Talvern.net" again (the information window does before showing it).
    bool ReadNet();

    const ClubRecords& club() const { return club_; }
    const NetRecords& net() const { return net_; }
    // The three characters of the records label, as read at start-up.
    QString label() const { return club_.label; }
    // The working record (slot 6) of a new player, before the first game.
    void setWorkingRecord(const TPlayerRecord& record) { club_.slots[6] = record; }

    // The player of slot 1 to 5 leaves the table (an unfinished tournament
    // game was abandoned). False when the file could not be written.
    bool TakeOutPlayer(int slot);
    // A finished tournament game of mode 1 to 6; nullopt when the file could
    // not be written (the records stay as they were).
    std::optional<TournamentOutcome> recordTournamentGame(int mode, TournamentResult result);
    // A finished or abandoned network tournament game.
    bool RecordNetGame(TournamentResult result, const QString& P, const QString& O,
                       const QString& date);

private:
    bool WriteClub(ClubRecords& records);
    bool WriteNet(NetRecords& records);

    QString clubPath_;
    QString netPath_;
    ClubRecords club_ = firstClubRecords();
    NetRecords net_ = firstNetRecords();
};

} // namespace talvern
