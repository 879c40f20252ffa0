// The window tests run on the offscreen platform without a club server; the
// attention window's notices are collected instead of shown.

#include "app/app_test_support.h"

#include "club/world/worldtopten.h"
#include "records/clubaddress.h"
#include "ui/attentionwindow.h"
#include "ui/containers.h"

#include <QApplication>

#include <gtest/gtest.h>

QStringList& notices() {
    static QStringList list;
    return list;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No club server answers on port 9 of this machine: start-up must go on without one.
    QString error;
    talvern::selectClub(QStringLiteral("http://127.0.0.1:9/"), &error);
    talvern::addContainerFolder(QStringLiteral(TALVERN_TEST_CONTAINER_DIR));
    talvern::setAttentionSinkForTests(
        [](const QStringList& lines) { notices().append(lines.first()); });
    // Cycles played through the window do not stop at the World Top Ten.
    talvern::setWorldTopTenWriteSinkForTests([](int) {});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
