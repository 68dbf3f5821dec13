// SPDX-License-Identifier: GPL-2.0-or-later
// Adding through the window with probes on background threads: a fake probe
// (random times, chosen refusals, or a gate the test opens) stands in for
// FFmpeg so that many files and any finishing order are cheap.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "tests/ui/GatedProbe.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"

namespace {

QStringList FakePaths(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(QStringLiteral("/fake/clip%1.mp4").arg(i));
    }
    return paths;
}

ProbeResult Usable(bool usable)
{
    ProbeResult result;
    result.outcome = usable ? ProbeOutcome::Usable : ProbeOutcome::NoVideo;
    result.facts.width = 320;
    result.facts.height = 240;
    return result;
}

// Takes a random while on the worker, so probes end out of order; refuses
// the paths given.
ProbeFunction RandomTimeProbe(const std::set<std::string>& refused)
{
    return [refused](const std::string& path) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(std::hash<std::string>{}(path)));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
        return Usable(refused.count(path) == 0);
    };
}

}  // namespace

class BackgroundAddingTest : public MainWindowFixture {};

// Hundreds of files whose probes end in random order: the rows keep the
// given order, every usable file gets its row, and one message at the end
// names each refused file; a long list shows its first lines and puts every
// line in the message's details.
TEST_F(BackgroundAddingTest, RowsKeepTheGivenOrderAndRefusedFilesAreNamedAtTheEnd)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    const QStringList paths = FakePaths(300);
    const std::vector<int> everyTwentieth = [] {
        std::vector<int> rows;
        for (int i = 7; i < 300; i += 20) {
            rows.push_back(i);
        }
        return rows;
    }();
    const std::vector<int> cases[] = {{}, {0}, {137}, {299}, {5, 150, 299}, everyTwentieth};
    for (const std::vector<int>& refused : cases) {
        SCOPED_TRACE(refused.size());
        window.OnRemoveAll();
        messages_.clear();
        std::set<std::string> refusedPaths;
        QStringList kept = paths;
        QStringList lines;
        for (auto it = refused.rbegin(); it != refused.rend(); ++it) {
            kept.removeAt(*it);
        }
        for (int i : refused) {
            refusedPaths.insert(paths[i].toStdString());
            lines.push_back(paths[i] + ": has no video that can be decoded");
        }
        window.Adder().SetProbe(RandomTimeProbe(refusedPaths));
        window.OnDropFiles(paths);
        window.Adder().WaitUntilDone();

        EXPECT_EQ(RowPaths(), kept);
        if (refused.empty()) {
            EXPECT_TRUE(messages_.empty());
            continue;
        }
        ASSERT_EQ(messages_.size(), 1u);
        const QString heading = refused.size() == 1 ? QStringLiteral("This file cannot be added:")
                                                    : QStringLiteral("%1 files cannot be added:").arg(refused.size());
        if (lines.size() <= 12) {
            EXPECT_EQ(messages_[0].text, heading + "\n\n" + lines.join('\n'));
            EXPECT_TRUE(messages_[0].details.isEmpty());
        } else {
            EXPECT_EQ(messages_[0].text,
                      heading + "\n\n" + lines.mid(0, 12).join('\n') +
                          QStringLiteral("\n… and %1 more, listed under Show Details.").arg(lines.size() - 12));
            EXPECT_EQ(messages_[0].details, lines.join('\n'));
        }
    }
}

// Cancel while the probes after the first 40 files hang: exactly the 40
// rows stay, the line goes, no message comes, and the next adding starts
// afresh.
TEST_F(BackgroundAddingTest, CancelKeepsExactlyTheRowsAddedSoFar)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    const QStringList paths = FakePaths(100);
    GatedProbe probe(paths, 40);
    window.Adder().SetProbe(probe.Function());
    window.OnDropFiles(paths);

    QTRY_COMPARE_WITH_TIMEOUT(window.Files().RowCount(), 40, 60000);
    const AddingStatusLine& line = window.Adder().StatusLine();
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.Line().text(), "Adding 40 of 100\u2026");
    QTest::mouseClick(&line.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window.Adder().IsAdding());
    EXPECT_FALSE(line.isVisible());

    probe.Open();
    window.OnDropFiles({"/fake/after.mp4"});
    window.Adder().WaitUntilDone();
    EXPECT_EQ(RowPaths(), paths.mid(0, 40) + QStringList{"/fake/after.mp4"});
    EXPECT_TRUE(messages_.empty());
}

// A dropped folder brings its media files, nested folders included, sorted
// by path; files that are not media stay out.
TEST_F(BackgroundAddingTest, DroppedFolderAddsTheMediaFilesInside)
{
    namespace fs = std::filesystem;
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    const std::string root = folder_.path() + "/videos";
    for (const char* sub : {"/2019/summer", "/2018"}) {
        fs::create_directories(root + sub);
    }
    for (const char* file :
         {"/2019/summer/beach.MKV", "/2019/notes.txt", "/2018/party.webm", "/2018/cover.jpg", "/intro.m2ts"}) {
        std::ofstream(root + file) << "x";
    }
    MainWindow& window = OpenWindow();
    window.Adder().SetProbe([](const std::string&) { return Usable(true); });
    const QString base = QString::fromStdString(root);
    window.OnDropFiles({"/fake/first.avi", base});
    window.Adder().WaitUntilDone();

    EXPECT_EQ(RowPaths(), (QStringList{"/fake/first.avi", base + "/2018/party.webm", base + "/2019/summer/beach.MKV",
                                       base + "/intro.m2ts"}));
    EXPECT_TRUE(messages_.empty());
    // Every row checked, so the header box is too.
    EXPECT_EQ(window.ListControl().HeaderCtrl().GetItemImage(), 2);
}

// A file is not added twice, whether given again, twice in one drop, or by
// another path to it; one message at the end counts the skipped files.
TEST_F(BackgroundAddingTest, FilesAlreadyInTheListAreSkipped)
{
    namespace fs = std::filesystem;
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    fs::create_directories(folder_.path() + "/real");
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
        std::ofstream(folder_.path() + "/real/" + name) << "x";
    }
    fs::create_directory_symlink(folder_.path() + "/real", folder_.path() + "/link");
    const QString real = QString::fromStdString(folder_.path() + "/real/");
    const QString link = QString::fromStdString(folder_.path() + "/link/");

    MainWindow& window = OpenWindow();
    window.Adder().SetProbe([](const std::string&) { return Usable(true); });
    window.OnDropFiles({real + "a.mp4", real + "b.mp4"});
    window.Adder().WaitUntilDone();
    EXPECT_TRUE(messages_.empty());
    window.OnDropFiles({real + "b.mp4", link + "a.mp4", real + "c.mp4", real + "c.mp4"});
    window.Adder().WaitUntilDone();

    EXPECT_EQ(RowPaths(), (QStringList{real + "a.mp4", real + "b.mp4", real + "c.mp4"}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "3 files were already in the list.");
}

// Convert while files are still being added waits for the adding, then
// looks at the full list (here it stops at the missing output folder, not
// at an empty list).
TEST_F(BackgroundAddingTest, ConvertWaitsUntilTheAddingIsDone)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + folder_.path() + "/missing\n");
    MainWindow& window = OpenWindow();
    const QStringList paths = FakePaths(20);
    GatedProbe probe(paths, 0);
    window.Adder().SetProbe(probe.Function());
    window.OnDropFiles(paths);
    QTimer::singleShot(0, &window, [&probe] { probe.Open(); });
    window.OnConvert();

    EXPECT_EQ(RowPaths(), paths);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "The output folder does not exist. Please choose another one.");
}
