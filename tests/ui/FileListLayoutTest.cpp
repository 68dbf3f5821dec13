// The file list and the window around it: what a row shows.

#include "CheckListView.h"
#include "FileAdder.h"
#include "FileRows.h"
#include "MainWindowFixture.h"

// Files deep in long folders: the rows tell them apart by name, and the
// path stays with the row.
TEST_F(MainWindowFixture, RowsShowTheFileNameAndKeepThePath)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    const QString folder = QStringLiteral("/home/someone/Videos/a rather long folder name/another long folder name");
    const QStringList paths = {folder + "/holiday.mp4", folder + "/birthday.mkv", folder + "/no extension"};
    window.Adder().SetProbe([](const std::string&) {
        ProbeResult result;
        result.facts.width = 320;
        result.facts.height = 240;
        return result;
    });
    window.OnDropFiles(paths);
    window.Adder().WaitUntilDone();

    const CheckListView& list = window.FileList();
    ASSERT_EQ(list.rowCount(), 3);
    const QStringList names = {"holiday.mp4", "birthday.mkv", "no extension"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.GetItemText(row, 0), names[row]);
        EXPECT_EQ(list.item(row, 0)->toolTip(), paths[row]);
        EXPECT_EQ(RowSourcePath(list, row), paths[row]);
    }
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
}
