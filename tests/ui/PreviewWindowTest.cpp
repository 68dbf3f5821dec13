// SPDX-License-Identifier: GPL-2.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>

#include "controls/CheckListView.h"
#include "engine/job/OutputSpace.h"
#include "platform/FileSystemCalls.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/preview/PreviewWindow.h"

namespace {

constexpr int kWaitMs = 20000;

QString LabelText(const PreviewWindow& preview, const char* name)
{
    const auto* label = preview.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

}  // namespace

// A double-click on a row opens its preview in the window's language: what
// the job does with the file and its size, the checked files' estimate
// against the free space; it follows the slider, and each change of the
// panel's choices asks for a picture made with them.
TEST_F(MainWindowFixture, DoubleClickOnARowPreviewsItAndFollowsThePanel)
{
    WriteSettings("[LANGUAGE]\nfile=chinese.ini\n");
    FileSystem().freeSpace = [](const std::string&) { return std::uintmax_t{5'000'000'000}; };
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 1.0;
    const std::string source = MakeFixture(folder_.path(), spec);
    MainWindow& window = OpenWindow();
    window.OnDropFiles({QString::fromStdString(source)});
    window.Adder().WaitUntilDone();
    ASSERT_EQ(window.Files().RowCount(), 1);

    CheckListView& list = window.ListControl();
    const QRect cell = list.visualRect(list.model()->index(0, 1));
    // As a user's double-click comes: a press first.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    auto* preview = window.findChild<PreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("预览：clip.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->picturesShown() > 0; }, kWaitMs));
    // Both pictures shown: the source's and the output's.
    const QList<QLabel*> labels = preview->findChildren<QLabel*>();
    EXPECT_EQ(
        std::count_if(labels.begin(), labels.end(), [](const QLabel* label) { return !label->pixmap().isNull(); }), 2);
    // Every choice the source's: the H.264 and the AAC go in as they are.
    EXPECT_TRUE(LabelText(*preview, "words").startsWith(QStringLiteral("视频和音频已复制，输出约 ")))
        << LabelText(*preview, "words").toStdString();
    // The figures of the check before a job, for the one checked file, from
    // its streams' own rates as the preview's file figure takes them.
    const std::optional<JobSettings> settings = ParsePanelTexts(window.Panel().ChoiceTexts());
    ASSERT_TRUE(settings);
    const nlohmann::json probe = ProbeJson(source);
    OutputSizeFacts facts;
    facts.seconds = static_cast<double>(window.Files().Chosen(0).durationMs) / 1000.0;
    facts.sourceBytes = std::filesystem::file_size(source);
    facts.videoBitRate = std::stoll(StreamsOfType(probe, "video").at(0).at("bit_rate").get<std::string>());
    facts.audioBitRate = std::stoll(StreamsOfType(probe, "audio").at(0).at("bit_rate").get<std::string>());
    const QString needed = QString::fromStdString(ByteSizeText(EstimateJobOutputBytes(*settings, {facts})));
    EXPECT_EQ(LabelText(*preview, "sizes"),
              QStringLiteral("已勾选的文件（1 个）：约需 %1，输出目录剩余 5.0 GB").arg(needed));

    auto* slider = preview->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    const int shown = preview->picturesShown();
    slider->setValue(PreviewWindow::kSteps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->picturesShown() > shown; }, kWaitMs));

    // A smaller frame: the video is encoded, the sound still copied; then
    // without copying, the sound is encoded at the source's rate.
    auto* sizes = window.control<QComboBox>(MainControl::SizeList);
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("640*480")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return LabelText(*preview, "words").startsWith(QStringLiteral("编码为 640x480，25 fps，音频已复制，")); },
        kWaitMs))
        << LabelText(*preview, "words").toStdString();
    window.control<QCheckBox>(MainControl::CopyFit)->setChecked(false);
    const QRegularExpression encodedSound(
        QStringLiteral("^编码为 640x480，25 fps，音频编码为 AAC [0-9]+ kbps，48 kHz，"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return encodedSound.match(LabelText(*preview, "words")).hasMatch(); }, kWaitMs))
        << LabelText(*preview, "words").toStdString();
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
    CheckListView& list = window.ListControl();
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
