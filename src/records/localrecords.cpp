/*
 * Keeps both records files and their contents in memory. Each change is applied to a copy of the
 * current records and written through writeFileAtomically. The copy replaces club_ or net_ only
 * when the write succeeds, so a failed write leaves memory and disk as they were. Reading goes
 * through readFile, which caps the bytes, and then through the parse functions, which set the
 * reason a file fails its check.
 */
#include "localrecords.h"

#include "atomicfile.h"

#include <QDir>
#include <QFile>

namespace talvern {

namespace {

// Far more than either file can hold; a larger file is not ours.
constexpr qint64 kMaxRecordsFileSize = 64 * 1024;

std::optional<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first 64 KiB are read; anything beyond is never seen by the check.
    return f.read(kMaxRecordsFileSize);
}

// Reads and checks one records file; nullopt with the reason when it is
// missing or fails its check.
template <typename Records>
std::optional<Records>
readRecords(const QString& path, std::optional<Records> (*parse)(const QByteArray&, RecordsCheck*),
            RecordsCheck* why) {
    const std::optional<QByteArray> content = readFile(path);
    if (!content) {
        *why = RecordsCheck::CannotOpen;
        return std::nullopt;
    }
    return parse(*content, why);
}

} // namespace

RecordsCheck CheckRecordsFile(const QString& path, RecordsFileKind kind) {
    const std::optional<QByteArray> content = readFile(path);
    if (!content)
        return RecordsCheck::CannotOpen;
    return checkRecordsLines(recordsLines(*content), kind);
}

// QDir of an empty folder is the current directory, so the default constructor names both files
// there.
LocalRecords::LocalRecords(const QString& folder)
    : clubPath_(QDir(folder).absoluteFilePath(QLatin1String(kClubRecordsFile))),
      netPath_(QDir(folder).absoluteFilePath(QLatin1String(kNetRecordsFile))) {}

bool LocalRecords::layDownFirstFiles() {
    bool ok = true;
    if (!QFile::exists(clubPath_)) {
        ClubRecords first = firstClubRecords();
        // The write comes before && ok, so the net file is still tried when the club file failed.
        ok = writeFileAtomically(clubPath_, formatClubRecords(first)) && ok;
    }
    if (!QFile::exists(netPath_)) {
        NetRecords first = firstNetRecords();
        ok = writeFileAtomically(netPath_, formatNetRecords(first)) && ok;
    }
    return ok;
}

std::optional<RecordsFailure> LocalRecords::readAtStartUp() {
    RecordsCheck why = RecordsCheck::Valid;
    std::optional<ClubRecords> club = readRecords(clubPath_, &parseClubRecords, &why);
    // The club file is checked first; when it fails, the net file is not read and net_ keeps its
    // earlier value.
    if (!club)
        return RecordsFailure{clubPath_, why};
    club_ = *club;
    std::optional<NetRecords> net = readRecords(netPath_, &parseNetRecords, &why);
    if (!net)
        return RecordsFailure{netPath_, why};
    net_ = *net;
    return std::nullopt;
}

bool LocalRecords::ReadNet() {
    RecordsCheck why = RecordsCheck::Valid;
    std::optional<NetRecords> net = readRecords(netPath_, &parseNetRecords, &why);
    // A failed read keeps the net records already in memory.
    if (net)
        net_ = *net;
    return net.has_value();
}

bool LocalRecords::WriteClub(ClubRecords& records) {
    if (!writeFileAtomically(clubPath_, formatClubRecords(records)))
        return false;
    club_ = records;
    return true;
}

bool LocalRecords::WriteNet(NetRecords& records) {
    if (!writeFileAtomically(netPath_, formatNetRecords(records)))
        return false;
    net_ = records;
    return true;
}

bool LocalRecords::TakeOutPlayer(int slot) {
    ClubRecords changed = club_;
    takeOutPlayer(changed, slot);
    return WriteClub(changed);
}

std::optional<TournamentOutcome> LocalRecords::recordTournamentGame(int mode,
                                                                    TournamentResult result) {
    ClubRecords changed = club_;
    // The outcome comes from the copy; when the write fails it is dropped together with the copy.
    const TournamentOutcome outcome = talvern::recordTournamentGame(changed, mode, result);
    if (!WriteClub(changed))
        return std::nullopt;
    return outcome;
}

bool LocalRecords::RecordNetGame(TournamentResult result, const QString& P, const QString& O,
                                 const QString& date) {
    NetRecords changed = net_;
    recordNetGame(changed, result, P, O, date);
    return WriteNet(changed);
}

} // namespace talvern
