// Writes the records files over and over until it is killed: every round
// records one tournament game of the first player and one network game.
// Prints "ready" once the first round is on disk.

#include "records/localrecords.h"

#include <QCoreApplication>

#include <cstdio>

using namespace talvern;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    LocalRecords records(QString::fromLocal8Bit(argv[1]));
    records.layDownFirstFiles();
    if (records.readAtStartUp())
        return 3;
    if (records.club().slots[1].isFree()) {
        records.setWorkingRecord(newPlayerRecord(QStringLiteral("Writer"), QStringLiteral("pw")));
        if (!records.recordTournamentGame(6, TournamentResult::Won))
            return 4;
    }
    for (long round = 0;; ++round) {
        const auto result = round % 3 == 0 ? TournamentResult::Lost : TournamentResult::Won;
        if (!records.recordTournamentGame(1, result))
            return 5;
        if (!records.RecordNetGame(result, QStringLiteral("Writer"),
                                   QStringLiteral("Peer%1").arg(round % 12),
                                   QStringLiteral("15.12.2026")))
            return 6;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
