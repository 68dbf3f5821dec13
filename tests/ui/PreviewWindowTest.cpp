// SPDX-License-Identifier: GPL-2.0-or-later
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "CheckListView.h"
#include "FileAdder.h"
#include "MainWindowFixture.h"
#include "MediaFixture.h"
#include "PreviewWindow.h"

// A double-click on a row opens its preview, which shows the output
// picture in the window's language and follows the slider.
TEST_F(MainWindowFixture, DoubleClickOnARowPreviewsIt)
{
    WriteSettings("[LANGUAGE]\nfile=chinese.ini\n");
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 1.0;
    const std::string source = MakeFixture(folder_.path(), spec);
    MainWindow& window = OpenWindow();
    window.OnDropFiles({QString::fromStdString(source)});
    window.Adder().WaitUntilDone();
    ASSERT_EQ(window.FileList().rowCount(), 1);

    CheckListView& list = window.FileList();
    const QRect cell = list.visualRect(list.model()->index(0, 1));
    // As a user's double-click comes: a press first.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    auto* preview = window.findChild<PreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("预览：clip.mp4"));
    while (preview->picturesShown() == 0) {
        QTest::qWait(20);
    }
    const auto* words = preview->findChild<QLabel*>(QStringLiteral("words"));
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->text().startsWith(QStringLiteral("编码为 "))) << words->text().toStdString();

    auto* slider = preview->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    slider->setValue(PreviewWindow::kSteps);
    while (preview->picturesShown() < 2) {
        QTest::qWait(20);
    }
    preview->close();
}

// Enter on the list previews its current row.
TEST_F(MainWindowFixture, EnterOnTheListPreviewsTheCurrentRow)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    FixtureSpec spec;
    spec.name = "clip.mp4";
    const std::string source = MakeFixture(folder_.path(), spec);
    MainWindow& window = OpenWindow();
    window.OnDropFiles({QString::fromStdString(source)});
    window.Adder().WaitUntilDone();
    CheckListView& list = window.FileList();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(window.findChild<PreviewWindow*>(), nullptr);
    list.setCurrentCell(0, 1);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    auto* preview = window.findChild<PreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview: clip.mp4"));
    preview->close();
}
