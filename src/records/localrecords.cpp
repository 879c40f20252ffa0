#include "localrecords.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace talvern {

namespace {

// Far more than either file can hold; a larger file is not ours.
constexpr qint64 kMaxRecordsFileSize = 64 * 1024;

std::optional<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(kMaxRecordsFileSize);
}

bool writeAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.commit();
}

} // namespace

RecordsCheck CheckRecordsFile(const QString& path, RecordsFileKind kind) {
    const std::optional<QByteArray> content = readFile(path);
    if (!content)
        return RecordsCheck::CannotOpen;
    return checkRecordsLines(recordsLines(*content), kind);
}

LocalRecords::LocalRecords(const QString& folder)
    : clubPath_(QDir(folder).absoluteFilePath(QLatin1String(kClubRecordsFile))),
      netPath_(QDir(folder).absoluteFilePath(QLatin1String(kNetRecordsFile))) {}

bool LocalRecords::layDownFirstFiles() {
    bool ok = true;
    if (!QFile::exists(clubPath_)) {
        ClubRecords first = firstClubRecords();
        ok = writeAtomically(clubPath_, formatClubRecords(first)) && ok;
    }
    if (!QFile::exists(netPath_)) {
        NetRecords first = firstNetRecords();
        ok = writeAtomically(netPath_, formatNetRecords(first)) && ok;
    }
    return ok;
}

std::optional<RecordsFailure> LocalRecords::readAtStartUp() {
    RecordsCheck why = RecordsCheck::CannotOpen;
    const std::optional<QByteArray> club = readFile(clubPath_);
    std::optional<ClubRecords> parsedClub;
    if (club)
        parsedClub = parseClubRecords(*club, &why);
    if (!parsedClub)
        return RecordsFailure{clubPath_, why};
    club_ = *parsedClub;
    why = RecordsCheck::CannotOpen;
    const std::optional<QByteArray> net = readFile(netPath_);
    std::optional<NetRecords> parsedNet;
    if (net)
        parsedNet = parseNetRecords(*net, &why);
    if (!parsedNet)
        return RecordsFailure{netPath_, why};
    net_ = *parsedNet;
    return std::nullopt;
}

bool LocalRecords::ReadNet() {
    const std::optional<QByteArray> content = readFile(netPath_);
    std::optional<NetRecords> parsed;
    if (content)
        parsed = parseNetRecords(*content);
    if (!parsed)
        return false;
    net_ = *parsed;
    return true;
}

bool LocalRecords::WriteClub(ClubRecords& records) {
    if (!writeAtomically(clubPath_, formatClubRecords(records)))
        return false;
    club_ = records;
    return true;
}

bool LocalRecords::WriteNet(NetRecords& records) {
    if (!writeAtomically(netPath_, formatNetRecords(records)))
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
