// SPDX-License-Identifier: GPL-2.0-or-later
#include <QAbstractButton>

#include <filesystem>
#include <fstream>
#include <vector>

#include <QDir>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "platform/AppLocations.h"
#include "platform/ShellCalls.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

QStringList RowCells(const CheckListView& list, int row)
{
    QStringList cells;
    for (int column = 0; column < 8; ++column) {
        cells.push_back(list.GetItemText(row, column));
    }
    return cells;
}

}  // namespace

class AddFilesTest : public MainWindowFixture {};

// Seven files from the dialog, the third of them audio only: the first is
// added, the second (the same file through a doubled separator), the next
// two, a hard link and a symbolic link to it are already in the list, one
// message names the third with its reason, and the skipped files are told
// at the end. The hard link given again later is still the listed file.
TEST_F(AddFilesTest, DialogAddsEveryUsableFileAndNamesTheRefused)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    FixtureSpec spec;
    spec.name = "clip.mp4";
    const std::string clip = MakeFixture(folder_.path(), spec);
    FixtureSpec audioOnly;
    audioOnly.name = "voice.m4a";
    audioOnly.videoCodec = "";
    const std::string voice = MakeFixture(folder_.path(), audioOnly);

    const QString path = QString::fromStdString(clip);
    const QString doubled = QString::fromStdString(folder_.path() + "//clip.mp4");
    const std::string hard = folder_.path() + "/hard.mp4";
    const std::string link = folder_.path() + "/link.mp4";
    std::filesystem::create_hard_link(clip, hard);
    std::filesystem::create_symlink(clip, link);
    QString filter;
    QStringList picked = {path,
                          doubled,
                          QString::fromStdString(voice),
                          path,
                          path,
                          QString::fromStdString(hard),
                          QString::fromStdString(link)};
    Shell().pickOpenFiles = [&](QWidget*, const QString& offered, const QString&) {
        filter = offered;
        return picked;
    };
    MainWindow& window = OpenWindow();
    AddRows(1);
    ClickButton(MainControl::AddFiles);
    window.Adder().WaitUntilDone();

    EXPECT_EQ(filter, "Media files (*.rm *.rmvb *.flv *.swf *.f4v *.mov *.qt *.avi *.mpg *.mpeg *.mod *.tod *.mts "
                      "*.ts *.nut *.h264 *.nsv *.dv *.m2t *.vob *.dat *.mkv *.mp4 *.m4v *.3gp *.3g2 *.3gpp *.asf "
                      "*.wmv *.wm *.webm *.m2ts *.ogv);;All files (*.*)");
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0].text, QStringLiteral("This file cannot be added:\n\n%1: has no video that can be decoded")
                                     .arg(QString::fromStdString(voice)));
    EXPECT_EQ(messages_[1].text, "5 files were already in the list.");
    const CheckListView& list = window.ListControl();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(RowPaths(), (QStringList{"path0", path}));
    const QStringList cells = RowCells(list, 1);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"clip.mp4", "mp4", "00:00:01.000", "320*240"}));
    EXPECT_EQ(list.item(1, 0)->toolTip(), path);
    EXPECT_TRUE(cells[4].endsWith("kbps"));
    EXPECT_EQ(cells.mid(5, 2), (QStringList{"25.00fps", "Ready"}));
    EXPECT_TRUE(window.Files().IsChecked(1));
    EXPECT_FALSE(window.Adder().StatusLine().isVisible());

    picked = {QString::fromStdString(hard)};
    ClickButton(MainControl::AddFiles);
    window.Adder().WaitUntilDone();
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[2].text, "1 file was already in the list.");
    EXPECT_EQ(list.rowCount(), 2);
}

TEST(FileAdder, DoubledSeparatorsBecomeSingle)
{
    const std::pair<QString, QString> cases[] = {
        {"/home/a//b.mp4", "/home/a/b.mp4"},
        {"dir//x.avi", "dir/x.avi"},
        {"//server/share/x.avi", "//server/share/x.avi"},
        {"plain.avi", "plain.avi"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(FileAdder::SingleSeparators(given), expected) << given.toStdString();
    }
}

namespace {

// A copy of `clip` cut after its first kilobytes: the index at its end is
// gone, so nothing opens it.
std::string CutCopy(const std::string& clip, const std::string& to)
{
    std::ifstream in(clip, std::ios::binary);
    std::vector<char> start(4096);
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    std::ofstream(to, std::ios::binary).write(start.data(), in.gcount());
    return to;
}

}  // namespace

// A dropped folder of eleven clips with a cut-off one in the middle, and a
// second drop with two unusable files: every usable file is added in order,
// and one message per adding names each refused file with its reason.
TEST_F(AddFilesTest, UnusableFilesNeverDropTheFilesAfterThem)
{
    namespace fs = std::filesystem;
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.seconds = 0.5;
    const std::string source = MakeFixture(folder_.path(), spec);
    const std::string clips = folder_.path() + "/clips";
    fs::create_directories(clips);
    QStringList usable;
    for (int i = 1; i <= 11; ++i) {
        const std::string path = clips + "/clip" + (i < 10 ? "0" : "") + std::to_string(i) + ".mp4";
        if (i == 6) {
            CutCopy(source, path);
            continue;
        }
        fs::copy_file(source, path);
        usable.push_back(QString::fromStdString(path));
    }
    MainWindow& window = OpenWindow();
    window.OnDropFiles({QString::fromStdString(clips)});
    window.Adder().WaitUntilDone();

    EXPECT_EQ(RowPaths(), usable);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "This file cannot be added:\n\n" + QString::fromStdString(clips) +
                                     "/clip06.mp4: cannot be opened as a media file");

    const std::string text = folder_.path() + "/notes.mp4";
    std::ofstream(text) << "not a video";
    FixtureSpec audioOnly;
    audioOnly.name = "voice.m4a";
    audioOnly.videoCodec = "";
    const std::string voice = MakeFixture(folder_.path(), audioOnly);
    fs::copy_file(source, folder_.path() + "/last.mp4");
    messages_.clear();
    window.OnDropFiles({QString::fromStdString(text), QString::fromStdString(voice),
                        QString::fromStdString(folder_.path() + "/last.mp4")});
    window.Adder().WaitUntilDone();

    EXPECT_EQ(RowPaths(), usable + QStringList{QString::fromStdString(folder_.path() + "/last.mp4")});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "2 files cannot be added:\n\n" + QString::fromStdString(text) +
                                     ": cannot be opened as a media file\n" + QString::fromStdString(voice) +
                                     ": has no video that can be decoded");
    // The rows added before stay, checked.
    EXPECT_EQ(window.ListControl().HeaderCtrl().GetItemImage(), 2);
}

// The Open dialog starts where files were last added from with it, after a
// restart too (PATH/addfrom); a folder that has gone gives way to home.
TEST_F(AddFilesTest, OpenDialogStartsWhereFilesWereLastAddedFrom)
{
    namespace fs = std::filesystem;
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\naddfrom=" + folder_.path() + "/gone\n");
    const std::string clips = folder_.path() + "/clips";
    fs::create_directories(clips);
    QStringList startedIn;
    QStringList chosen;
    Shell().pickOpenFiles = [&](QWidget*, const QString&, const QString& folder) {
        startedIn.push_back(folder);
        return chosen;
    };
    MainWindow& window = OpenWindow();
    window.Adder().SetProbe([](const std::string&) { return ProbeResult{}; });
    ClickButton(MainControl::AddFiles);
    chosen = {QString::fromStdString(clips + "/a.mp4"), QString::fromStdString(clips + "/b.mp4")};
    ClickButton(MainControl::AddFiles);
    window.Adder().WaitUntilDone();
    EXPECT_NE(SettingsFileText().find("addfrom=" + clips + "\n"), std::string::npos) << SettingsFileText();

    OpenWindow();
    chosen.clear();
    ClickButton(MainControl::AddFiles);
    ASSERT_EQ(startedIn.size(), 3);
    const std::string videos = UserVideosFolder();
    EXPECT_EQ(startedIn[0], fs::is_directory(videos) ? QString::fromStdString(videos) : QDir::homePath());
    EXPECT_EQ(startedIn[2], QString::fromStdString(clips));
}
