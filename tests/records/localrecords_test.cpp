// The records files on disk: first files, the start-up check, refused
// writes, and a writer killed at random moments.

#include "records/localrecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/files.h"

#include <random>

using namespace talvern;
using testsupport::contentOf;
using testsupport::overwrite;

// readAtStartUp returns a failure only when a file cannot be used. Before the first files exist it
// reports CannotOpen; after layDownFirstFiles it returns nothing.
TEST(LocalRecords, FirstFilesPassTheStartUpCheck) {
    QTemporaryDir dir;
    LocalRecords records(dir.path());
    ASSERT_TRUE(records.readAtStartUp()) << "nothing there yet";
    EXPECT_EQ(records.readAtStartUp()->why, RecordsCheck::CannotOpen);
    ASSERT_TRUE(records.layDownFirstFiles());
    EXPECT_FALSE(records.readAtStartUp());
    EXPECT_EQ(CheckRecordsFile(records.clubPath(), RecordsFileKind::Club), RecordsCheck::Valid);
    EXPECT_EQ(CheckRecordsFile(records.netPath(), RecordsFileKind::Net), RecordsCheck::Valid);
    // Laying down again leaves existing files alone.
    records.setWorkingRecord(newPlayerRecord(QStringLiteral("Ann"), QString()));
    ASSERT_TRUE(records.recordTournamentGame(6, TournamentResult::Won));
    const QByteArray written = contentOf(records.clubPath());
    records.layDownFirstFiles();
    EXPECT_EQ(contentOf(records.clubPath()), written);
}

// Each case lays down good files in a new folder, spoils one, and starts a second LocalRecords on
// that folder, as a new start-up would. The failure must name that file and the reason. A file cut
// to 300 bytes is too short, a changed byte breaks the checksum, and the net file copied over the
// club file is too short for a club file.
TEST(LocalRecords, StartUpNamesTheFirstBadFile) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const QString&)> spoil;
        RecordsCheck why;
    } cases[] = {
        {"club missing", kClubRecordsFile, [](const QString& p) { QFile::remove(p); },
         RecordsCheck::CannotOpen},
        {"net missing", kNetRecordsFile, [](const QString& p) { QFile::remove(p); },
         RecordsCheck::CannotOpen},
        {"club cut short", kClubRecordsFile,
         [](const QString& p) { overwrite(p, contentOf(p).left(300)); }, RecordsCheck::TooShort},
        {"club edited", kClubRecordsFile,
         [](const QString& p) {
             QByteArray c = contentOf(p);
             c[80] = '7';
             overwrite(p, c);
         },
         RecordsCheck::WrongChecksum},
        {"net edited", kNetRecordsFile,
         [](const QString& p) {
             QByteArray c = contentOf(p);
             c[3] = '-';
             overwrite(p, c);
         },
         RecordsCheck::WrongChecksum},
        {"net file in the club's place", kClubRecordsFile,
         [](const QString& p) {
             overwrite(p, contentOf(QFileInfo(p).dir().filePath(QLatin1String(kNetRecordsFile))));
         },
         RecordsCheck::TooShort},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        LocalRecords records(dir.path());
        ASSERT_TRUE(records.layDownFirstFiles());
        const QString path = dir.filePath(QLatin1String(c.file));
        c.spoil(path);
        const auto failure = LocalRecords(dir.path()).readAtStartUp();
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(failure->path, path) << c.what;
        EXPECT_EQ(failure->why, c.why) << c.what;
    }
}

// While the folder is renamed away, every kind of write returns false. Once it is back, memory
// still holds only the first game (slot 1 with Ann and Kon 1), the net entries are still free, and
// the club file holds the bytes written before.
TEST(LocalRecords, AFailedWriteKeepsMemoryAndFile) {
    QTemporaryDir dir;
    LocalRecords records(dir.path());
    ASSERT_TRUE(records.layDownFirstFiles());
    ASSERT_FALSE(records.readAtStartUp());
    records.setWorkingRecord(newPlayerRecord(QStringLiteral("Ann"), QString()));
    ASSERT_TRUE(records.recordTournamentGame(6, TournamentResult::Won));
    const QByteArray before = contentOf(records.clubPath());
    // The folder goes away for a moment: no new file can be made there.
    const QString away = dir.path() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(dir.path(), away));
    EXPECT_FALSE(records.recordTournamentGame(1, TournamentResult::Lost));
    EXPECT_FALSE(records.TakeOutPlayer(1));
    EXPECT_FALSE(records.RecordNetGame(TournamentResult::Won, QStringLiteral("Ann"),
                                       QStringLiteral("Bob"), QStringLiteral("15.12.2026")));
    ASSERT_TRUE(QDir().rename(away, dir.path()));
    EXPECT_EQ(records.club().slots[1].Kon, 1);
    EXPECT_EQ(records.club().slots[1].Name, QStringLiteral("Ann"));
    EXPECT_TRUE(records.net().entries[0].isFree());
    EXPECT_EQ(contentOf(records.clubPath()), before);
}

// A writer killed at any moment leaves files that pass the start-up check,
// holding at least what an earlier writer had finished.
TEST(LocalRecords, KilledWriterNeverLeavesABrokenFile) {
    // Runs the writer program 25 times in the same folder, killing it each time at a random moment
    // 0 to 40 ms after its "ready" line. The fixed seed makes the kill moments the same on every
    // run.
    QTemporaryDir dir;
    std::mt19937 random(20261215);
    int lastKon = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(TALVERN_RECORDS_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "round " << round;
        // The kill delay is counted from the "ready" line, so every round is timed from the same
        // point in the writer.
        ASSERT_EQ(writer.readLine().trimmed(), QByteArray("ready"));
        QThread::usleep(std::uniform_int_distribution<int>(0, 40000)(random));
        writer.kill();
        writer.waitForFinished();
        // Both files must pass the check, whatever the kill interrupted.
        ASSERT_EQ(
            CheckRecordsFile(dir.filePath(QLatin1String(kClubRecordsFile)), RecordsFileKind::Club),
            RecordsCheck::Valid)
            << "round " << round;
        ASSERT_EQ(
            CheckRecordsFile(dir.filePath(QLatin1String(kNetRecordsFile)), RecordsFileKind::Net),
            RecordsCheck::Valid)
            << "round " << round;
        LocalRecords records(dir.path());
        ASSERT_FALSE(records.readAtStartUp());
        const int kon = records.club().slots[1].Kon;
        // A value that rises every round shows that no kill rolled the club file back to an older
        // state.
        EXPECT_GT(kon, lastKon) << "round " << round; // the first round of every writer is kept
        lastKon = kon;
    }
}
