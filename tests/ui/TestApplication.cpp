// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/ui/TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>

QApplication& TestApplication()
{
    return *qApp;
}

// Replaces gtest_main's main(): the linker takes this one first.
int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the program at build time, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
