/*
 * Runs the game connection tests inside a Qt core application. Registering the cell, result and
 * step-fault types lets signal spies and queued signals carry them.
 */
#include "core/board.h"
#include "game/gameflow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qRegisterMetaType<talvern::Cell>();
    qRegisterMetaType<talvern::GameResult>();
    qRegisterMetaType<talvern::StepFault>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
