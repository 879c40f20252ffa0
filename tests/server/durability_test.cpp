// SIGKILL in the middle of a stream of writes: after a restart every write
// that the server acknowledged is there. On SQLite, writes reach the database
// file itself while the club runs, not only its log.

#include "clubprocess.h"

#include "core/wire.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

class Durability : public ::testing::TestWithParam<Db> {};

TEST_P(Durability, AcknowledgedWritesSurviveSigkill) {
    if (GetParam() == Db::Postgres) {
        QString why;
        if (ClubProcess::postgresAdminUrl(&why).isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    ClubProcess club(GetParam(), QStringLiteral("[boards]\nwrites_per_address=100000000\n"));
    ASSERT_TRUE(club.start()) << club.log().toStdString();

    std::mutex mutex;
    std::vector<qint64> acknowledged;
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (qint64 i = 0;; ++i) {
                const qint64 score = w * 100000 + i;
                const auto reply = club.send(clubrequests::Request::WriteEntry,
                                             {"9", QStringLiteral("W%1").arg(w), "Oslo", "1-001",
                                              QString::number(score), "M", "4.0", "#", "#"});
                if (reply.status == 200 && numberAfterLastDollar(reply.text) >= 1) {
                    std::lock_guard lock(mutex);
                    acknowledged.push_back(score);
                } else if (killed) {
                    return;
                }
            }
        });
    }
    // Kill once a good number of writes were acknowledged (or after 10 s).
    for (int waited = 0; waited < 10000; waited += 10) {
        {
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 200)
                break;
        }
        QThread::msleep(10);
    }
    killed = true;
    club.kill9();
    for (auto& t : writers)
        t.join();
    ASSERT_GT(acknowledged.size(), 20u) << club.log().toStdString();

    ASSERT_TRUE(club.start()) << club.log().toStdString();
    const qint64 stored =
        numberAfterLastDollar(club.send(clubrequests::Request::CountEntries, {"9"}).text);
    EXPECT_GE(stored, qint64(acknowledged.size()));
    int missing = 0;
    for (qint64 score : acknowledged) {
        if (club.query("SELECT COUNT(*) FROM entries WHERE board = 9 AND score = ?", {score})
                .toInt() != 1)
            ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
    std::cout << acknowledged.size() << " writes acknowledged before SIGKILL, " << stored
              << " stored after the restart\n";
}

// The entries of board 9 in the SQLite file at `path` read alone, without its
// log: what has been copied into the file itself (-1: the copy could not be
// read, as when it was taken in the middle of a checkpoint).
int entriesInFileAlone(const QString& path, const QString& copy) {
    for (const QString& f : {copy, copy + "-wal", copy + "-shm"})
        QFile::remove(f);
    if (!QFile::copy(path, copy))
        return -1;
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "file-alone");
        db.setDatabaseName(copy);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("SELECT COUNT(*) FROM entries WHERE board = 9") && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("file-alone");
    return n;
}

// A commit syncs the log; copying the log into the file (a checkpoint) runs
// beside the writes, so that no request waits for it. It must still run:
// a few dozen writes, far fewer than would make a commit checkpoint by
// itself, are in the file a moment later.
TEST(Checkpoints, WritesReachTheDatabaseFileWhileTheClubRuns) {
    ClubProcess club(Db::Sqlite, QStringLiteral("[boards]\nwrites_per_address=100000000\n"));
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    constexpr int Writes = 40;
    for (int i = 0; i < Writes; ++i)
        ASSERT_EQ(
            club.send(clubrequests::Request::WriteEntry,
                      {"9", "W0", "Oslo", "1-001", QString::number(1000 + i), "M", "4.0", "#", "#"})
                .status,
            200);
    const QString path = club.database().mid(QStringLiteral("sqlite:").size());
    const QString copy = club.folder() + "/file-alone.sqlite";
    int inFile = -1;
    for (int waited = 0; waited < 20000 && inFile < Writes; waited += 50) {
        inFile = entriesInFileAlone(path, copy);
        QThread::msleep(50);
    }
    EXPECT_EQ(inFile, Writes) << club.log().toStdString();
    EXPECT_TRUE(club.sanitizerReport().isEmpty()) << club.sanitizerReport().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, Durability, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) {
                             return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
                         });

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
