#pragma once
// Test side of the path list fetch: waits (in the test, never in the program)
// for the answer of one fetch through the program's HTTP client.

#include "records/pathlist.h"
#include "records/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>

// The page, nothing when the fetch failed; fails the wait after 15 s.
inline std::optional<QString> fetchPathListAndWait(const talvern::ClubConfig& club) {
    std::optional<std::optional<QString>> answer;
    QObject receiver;
    talvern::fetchPathList(club, &receiver,
                           [&answer](const std::optional<QString>& page) { answer = page; });
    QElapsedTimer timer;
    timer.start();
    while (!answer && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return answer.value_or(std::nullopt);
}

// What the start-up does: reads the file, then applies one path list fetch
// when the look-up is due.
inline talvern::SettingsRead readAndLookUp(talvern::TSettings& s, const QString& folder,
                                           const talvern::ClubConfig& club) {
    const talvern::SettingsRead read = talvern::ReadSettings(s, folder, club);
    if (talvern::pathLookUpDue(read))
        talvern::applyPathList(s, fetchPathListAndWait(club), club);
    return read;
}
