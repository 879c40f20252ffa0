// The game: parses its few options, prepares the program folder and runs the
// main window until it closes.

#include "mainwindow.h"
#include "programfolder.h"

#include "game/boardpicture.h"
#include "records/clubaddress.h"
#include "ui/containers.h"
#include "ui/fonts/fonts.h"
#include "ui/sound/sound.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvern"));
    QApplication::setApplicationVersion(QStringLiteral(TALVERN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Fyn"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Talvern: a board game for two sides on an 8x8 board."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the program's files in <dir>."),
                                     QStringLiteral("dir"));
    parser.addOption(dataDir);
    parser.addOption(talvern::clubCommandLineOption());
    const QCommandLineOption checkData(
        QStringLiteral("check-data"),
        QStringLiteral("Show where the board and voice containers are found, then exit "
                       "(status 1 when one is missing)."));
    parser.addOption(checkData);
    // Option errors, help and version end the program inside process().
    parser.process(app);
    // --check-data answers before any club option is read or folder is made: 0 when every
    // container is found, 1 when one is missing.
    if (parser.isSet(checkData))
        return talvern::reportContainers(
                   {QLatin1String(talvern::kBoardContainer), talvern::voiceContainerName()})
                   ? 0
                   : 1;

    QString error;
    // A club option that cannot be used ends the program with status 2, before any window exists.
    if (!talvern::selectClub(parser, &error)) {
        std::fprintf(stderr, "talvern: %s\n", qPrintable(error));
        return 2;
    }
    talvern::ui::installFontSubstitutions();

    const talvern::ProgramFolder folder = talvern::prepareProgramFolder(parser.value(dataDir));
    if (!folder.error.isEmpty()) {
        std::fprintf(stderr, "talvern: %s\n", qPrintable(folder.error));
        return 1;
    }
    // Failing to use the chosen club is only reported, and the program goes on with the built-in
    // club.
    if (!talvern::useChosenClub(folder.path, &error))
        std::fprintf(stderr, "talvern: %s (the built-in club is used)\n", qPrintable(error));
    talvern::MainWindow window(folder);
    window.show();
    const int status = QApplication::exec();
    // Records the window refused turn a normal close into status 1. Otherwise the event loop's
    // status is returned.
    return window.refusedRecords() ? 1 : status;
}
