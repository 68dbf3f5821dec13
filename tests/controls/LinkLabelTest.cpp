// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/LinkLabel.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellCalls.h"
#include "tests/support/TempDir.h"
#include "tests/ui/TestApplication.h"

namespace {

// One captured message box: its text and icon.
struct ShownMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
};

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every open target is recorded instead of started. When opensSucceed is false the failure
        // callback runs, as a real opener reports a failure.
        Shell().openInShell = [this](const QString& target, const OpenFailed& failed) {
            opened.push_back(target);
            if (!opensSucceed) {
                failed();
            }
        };
        // Message boxes are captured rather than shown, so tests can check their text and icon.
        SetMessageBoxHandler([this](QWidget*, const QString&, const QString& text, MessageIcon icon, const QString&) {
            messages.push_back({text, icon});
        });
        link.setText(QStringLiteral("How to use"));
        link.SetURL(QStringLiteral("https://example.org/help"));
        // The first text is used when the address is empty. The second gets the address in place
        // of %1.
        link.SetFailureTexts(QStringLiteral("no address"), QStringLiteral("cannot open %1"));
        link.resize(120, 16);
        link.show();
    }

    void TearDown() override
    {
        // Puts back the real shell calls and removes the handler, so later tests do not call
        // lambdas that captured this destroyed fixture.
        ResetShellCalls();
        SetMessageBoxHandler({});
    }

    QApplication& application = TestApplication();
    LinkLabel link;
    bool opensSucceed = true;
    std::vector<QString> opened;
    std::vector<ShownMessage> messages;
};

}  // namespace

TEST_F(LinkLabelTest, LooksLikeALink)
{
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), "https://example.org/help");
}

TEST_F(LinkLabelTest, ClickOpensTheAddress)
{
    // One click must open the address once and show no message.
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/help");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LinkLabelTest, FailureShowsAWarningWithTheReason)
{
    opensSucceed = false;
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages[0].text, "cannot open https://example.org/help");

    // An empty address shows the first failure text instead of trying to open.
    link.SetURL(QString());
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "no address");
}

// The real opener with a stand-in xdg-open first on PATH: the click returns
// at once; an opener that ends with a failure ("no method available") is
// reported once it ends, one that succeeds is not; a folder likewise.
TEST_F(LinkLabelTest, RealOpenerWarnsWhenXdgOpenFails)
{
    // Drops the fixture's recorder so the real opener runs the script below.
    ResetShellCalls();
    const TempDir bin;
    const std::string opener = bin.file("xdg-open");
    // The script appends its argument to "asked" beside itself and sleeps 0.3 s. For any target
    // containing "fails" it writes an error and exits with 3.
    std::ofstream(opener) << "#!/bin/sh\n"
                             "echo \"$1\" >> \"$(dirname \"$0\")/asked\"\n"
                             "sleep 0.3\n"
                             "case \"$1\" in *fails*) echo 'xdg-open: no method available' >&2; exit 3;; esac\n"
                             "exit 0\n";
    // owner_all includes execute permission, so the script can be run from PATH.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string before = path != nullptr ? path : "";
    ::setenv("PATH", (bin.path() + ":" + before).c_str(), 1);

    link.SetURL(QStringLiteral("https://example.org/fails"));
    QTest::mouseClick(&link, Qt::LeftButton);
    // The script is still asleep, so no message shows that the click did not wait for it to end.
    EXPECT_TRUE(messages.empty());  // the opener is still running
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), std::size_t{1}, 10000);
    EXPECT_EQ(messages[0].text, "cannot open https://example.org/fails");
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);

    link.SetURL(QStringLiteral("https://example.org/help"));
    QTest::mouseClick(&link, Qt::LeftButton);
    // The folder path contains "fails", so this opener fails and the folder failure text is
    // expected.
    OpenFolderOrWarn(&link, QStringLiteral("/folder/that/fails"), {"no folder", "no file manager for %1"});
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), std::size_t{2}, 10000);
    EXPECT_EQ(messages[1].text, "no file manager for /folder/that/fails");
    // The successful opener ends too, without a word: nothing marks that
    // from outside, so the wait gives a wrong message the time to show.
    QTest::qWait(500);
    EXPECT_EQ(messages.size(), 2u);
    std::ifstream asked(bin.file("asked"));
    std::string line;
    std::vector<std::string> targets;
    while (std::getline(asked, line)) {
        targets.push_back(line);
    }
    // The first target was opened alone, so it stays first. The later two ran at the same time and
    // may be written in either order, so they are sorted; "/" sorts before "h".
    std::sort(targets.begin() + 1, targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"https://example.org/fails", "/folder/that/fails",
                                                 "https://example.org/help"}));
    ::setenv("PATH", before.c_str(), 1);
}

// Tab reaches the link, a ring shows where the focus is, and Space and
// either Enter open it.
TEST_F(LinkLabelTest, KeyboardReachesAndOpensIt)
{
    // A separate label in a window is used, because the fixture's link is a window of its own and
    // has no widget to Tab from.
    QWidget window;
    QPushButton before(QStringLiteral("before"), &window);
    LinkLabel focused(&window);
    focused.setText(QStringLiteral("How to use"));
    focused.SetURL(QStringLiteral("https://example.org/help"));
    focused.SetFailureTexts(QStringLiteral("no address"), QStringLiteral("cannot open %1"));
    focused.setGeometry(0, 40, 120, 20);
    window.resize(140, 70);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before.setFocus();
    const QImage unfocused = focused.grab().toImage();
    QTest::keyClick(&before, Qt::Key_Tab);
    ASSERT_TRUE(focused.hasFocus());
    const QImage ringed = focused.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(ringed, unfocused.convertToFormat(QImage::Format_RGB32));
    // At x 0, half way down the 20 px label, the ring must have the Highlight colour.
    EXPECT_EQ(ringed.pixel(0, 10), focused.palette().color(QPalette::Active, QPalette::Highlight).rgb());

    // Keypad Enter is sent with KeypadModifier so it arrives as the keypad key.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(&focused, key, modifiers);
    }
    EXPECT_EQ(opened, std::vector<QString>(3, QStringLiteral("https://example.org/help")));
    // A key other than these three opens nothing.
    QTest::keyClick(&focused, Qt::Key_A);
    EXPECT_EQ(opened.size(), 3u);
}

// A screen reader finds a link, not a static text, named by its text, with
// the address as its value, and can follow it.
TEST_F(LinkLabelTest, AssistiveTechnologySeesALinkItCanFollow)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Link);
    EXPECT_EQ(spoken->text(QAccessible::Name), "How to use");
    EXPECT_EQ(spoken->text(QAccessible::Value), "https://example.org/help");
    EXPECT_TRUE(spoken->state().focusable);
    // Explicit accessible name and description take over from the text.
    link.setAccessibleName(QStringLiteral("Help"));
    link.setAccessibleDescription(QStringLiteral("Opens the help page"));
    EXPECT_EQ(spoken->text(QAccessible::Name), "Help");
    EXPECT_EQ(spoken->text(QAccessible::Description), "Opens the help page");
    QAccessibleActionInterface* actions = spoken->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press action must open the address the same way a click does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://example.org/help")});
}
