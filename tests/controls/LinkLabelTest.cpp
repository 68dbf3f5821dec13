#include <gtest/gtest.h>

#include <QApplication>

#include <QMouseEvent>
#include <QTest>

#include "LinkLabel.h"
#include "MessageBoxes.h"
#include "ShellCalls.h"
#include "TestApplication.h"

namespace {

struct ShownMessage {
    QString text;
    MessageIcon icon = MessageIcon::None;
};

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell().openInShell = [this](const QString& target) {
            opened.push_back(target);
            return opensSucceed;
        };
        SetMessageBoxHandler([this](QWidget*, const QString&, const QString& text, MessageIcon icon, const QString&) {
            messages.push_back({text, icon});
        });
        link.setText(QStringLiteral("How to use"));
        link.SetURL(QStringLiteral("https://example.org/help"));
        link.SetFailureTexts(QStringLiteral("no address"), QStringLiteral("cannot open %1"));
        link.resize(120, 16);
        link.show();
    }

    void TearDown() override
    {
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

TEST_F(HyperLinkTest, LooksLikeALink)
{
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), "https://example.org/help");
}

TEST_F(HyperLinkTest, ClickOpensTheAddress)
{
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/help");
    EXPECT_TRUE(messages.empty());
}

TEST_F(HyperLinkTest, FailureShowsAWarningWithTheReason)
{
    opensSucceed = false;
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages[0].text, "cannot open https://example.org/help");

    link.SetURL(QString());
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "no address");
}
