#include <QAbstractButton>

#include "AddingStatusLine.h"
#include "CheckListView.h"
#include "FileAdder.h"
#include "MainWindowFixture.h"
#include "MainWindowIds.h"
#include "MediaFixture.h"
#include "ShellCalls.h"

using namespace mainwindowids;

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

// Five files from the dialog, the third of them audio only: the first is
// added, the second (the same file through a doubled separator) is already
// in the list, one message names the third, nothing after it is added, and
// the skipped file is told at the end.
TEST_F(MainWindowFixture, DialogAddsUntilTheFirstRefusedFile)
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
    QString filter;
    Shell().pickOpenFiles = [&](QWidget*, const QString& offered) {
        filter = offered;
        return QStringList{path, doubled, QString::fromStdString(voice), path, path};
    };
    MainWindow& window = OpenWindow();
    AddRows(1);
    ClickButton(kAddFiles);
    window.Adder().WaitUntilDone();

    EXPECT_EQ(filter, "Media files (*.rm *.rmvb *.flv *.swf *.f4v *.mov *.qt *.avi *.mpg *.mpeg *.mod *.tod *.mts "
                      "*.ts *.nut *.h264 *.nsv *.dv *.m2t *.vob *.dat *.mkv *.mp4 *.m4v *.3gp *.3g2 *.3gpp *.asf "
                      "*.wmv *.wm *.webm *.m2ts *.ogv);;All files (*.*)");
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0].text, "Cannot open voice.m4a as a video file.");
    EXPECT_EQ(messages_[1].text, "1 file was already in the list.");
    const CheckListView& list = window.FileList();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(RowPaths(), (QStringList{"path0", path}));
    const QStringList cells = RowCells(list, 1);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"clip.mp4", "mp4", "00:00:01.000", "320*240"}));
    EXPECT_EQ(list.item(1, 0)->toolTip(), path);
    EXPECT_TRUE(cells[4].endsWith("kbps"));
    EXPECT_EQ(cells.mid(5, 2), (QStringList{"25.00fps", "Ready"}));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(window.Adder().StatusLine().isVisible());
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
