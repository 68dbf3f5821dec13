// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/FlashLabel.h"
#include "tests/ui/TestApplication.h"

// Flashing must fill the background at some point within ten seconds. Switching it off clears the
// fill and leaves the text as it was.
TEST(FlashLabel, FlashingTogglesTheBackgroundUntilSwitchedOff)
{
    // Creates the shared QApplication before any widget.
    TestApplication();
    FlashLabel label;
    label.setText(QStringLiteral("clip.avi   40% done"));
    label.FlashBackground(true);
    EXPECT_TRUE(label.IsFlashing());
    EXPECT_TRUE(QTest::qWaitFor([&label] { return label.autoFillBackground(); }, 10000));
    label.FlashBackground(false);
    EXPECT_FALSE(label.IsFlashing());
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_EQ(label.text(), "clip.avi   40% done");
}
