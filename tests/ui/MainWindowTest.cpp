// SPDX-License-Identifier: GPL-2.0-or-later
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "controls/LinkLabel.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/filelist/FileList.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/WindowSize.h"

class MainWindowTest : public MainWindowFixture {};

// Every tooltip and every text a screen reader tells has its keys filled in:
// no %1..%9 left over, in either language.
TEST_F(MainWindowTest, SpokenTextsAndTooltipsHaveTheirPlaceholdersFilled)
{
    // Only %1 to %9 count as unfilled; %0 is not matched.
    const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (const char* language : {"english.ini", "chinese.ini"}) {
        WriteSettings(std::string("[LANGUAGE]\nfile=") + language + "\n");
        MainWindow& window = OpenWindow();
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            for (const QString& text : {widget->toolTip(), widget->accessibleName(), widget->accessibleDescription()}) {
                EXPECT_FALSE(text.contains(placeholder))
                    << language << ", " << widget->objectName().toStdString() << ": " << text.toStdString();
            }
        }
        // The window is destroyed before the next language's settings are written, so each pass
        // opens a new one.
        window_.reset();
    }
}

TEST_F(MainWindowTest, StartsWithTheLanguageTextsAndTheTemplate)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    EXPECT_EQ(window.windowTitle(), "Reelsmith 1.0");
    EXPECT_EQ(window.minimumSize(), window.templateSize());
    // The settings keep no window size, so the start size is computed as for a first start.
    EXPECT_EQ(window.size(),
              StartWindowSize(QSize(), window.templateSize(), window.screen()->availableGeometry().size()));

    const CheckListView& list = window.ListControl();
    const QStringList titles = {"Source file",   "Video format", "Duration", "Frame size",
                                "Video Quality", "Frame rate",   "Status",   "profile"};
    // Exactly eight columns; only the last one, "profile", is hidden, and its title is fixed
    // rather than read from the language file.
    ASSERT_EQ(list.columnCount(), 8);
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(list.horizontalHeaderItem(column)->text(), titles[column]);
        EXPECT_EQ(list.isColumnHidden(column), column == 7) << column;
    }
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(187, 222, 251));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(241, 250, 233));
    // With no rows, the header box shows image 1, the same state
    // RemoveAllEmptiesTheListAndUnchecksTheHeaderBox expects after the list is emptied.
    EXPECT_EQ(window.ListControl().HeaderCtrl().GetItemImage(), 1);

    auto* link = window.control<LinkLabel>(MainControl::HelpLink);
    EXPECT_EQ(link->text(), "How to use Reelsmith");
    EXPECT_TRUE(link->GetURL().endsWith("help.html"));

    // A button with a shortcut names its key.
    const std::pair<MainControl, QString> tips[] = {
        {MainControl::AddFiles, "Add video files (Ctrl+O)"},
        {MainControl::RemoveSelected, "Remove the selected files (Delete)"},
        {MainControl::RemoveAll, "Remove All Files"},
        {MainControl::Convert, "Convert the checked files (Ctrl+Enter)"},
        {MainControl::FileList, "Drag and Drop Files Here\nDouble-click a row to preview it (Enter)"},
        {MainControl::Browse, "Choose the folder the converted files go to"},
        {MainControl::OpenFolder, "Open the output folder in the file manager"}};
    for (const auto& [id, tip] : tips) {
        EXPECT_EQ(window.controlById(id)->toolTip(), tip) << static_cast<int>(id);
    }
    // With no [DIR] section, opening the folder when done is on;
    // CloseWritesTheListPositionsAndEnds shows it is off after open=yes.
    EXPECT_TRUE(window.JobDialog().OpenFolderWhenDone());
}

TEST_F(MainWindowTest, WithoutSettingsTextsAreEmptyButFixedTitlesStay)
{
    MainWindow& window = OpenWindow();
    // With no language file, the title is a single space and the translated column titles are
    // empty, while the fixed "profile" title stays.
    EXPECT_EQ(window.windowTitle(), " ");
    EXPECT_EQ(window.ListControl().horizontalHeaderItem(0)->text(), "");
    EXPECT_EQ(window.ListControl().horizontalHeaderItem(4)->text(), "");
    EXPECT_EQ(window.ListControl().horizontalHeaderItem(7)->text(), "profile");
}

TEST_F(MainWindowTest, EnterAndEscapeLeaveTheWindowOpen)
{
    MainWindow& window = OpenWindow();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&window, key);
        EXPECT_TRUE(window.isVisible()) << key;
    }
    // Neither key closes the window, and nothing is written to setting.ini.
    EXPECT_EQ(SettingsFileText(), "");
}

TEST_F(MainWindowTest, CloseWritesTheListPositionsAndEnds)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[DIR]\nopen=yes\n");
    MainWindow& window = OpenWindow();
    EXPECT_FALSE(window.JobDialog().OpenFolderWhenDone());
    // The lists are saved by position, not by text: "1280*720" is stored as size=6 and "25.0 fps"
    // as framerate=7.
    window.control<QComboBox>(MainControl::SizeList)->setCurrentText("1280*720");
    window.control<QComboBox>(MainControl::FrameRateList)->setCurrentText("25.0 fps");
    // With no entry chosen, -1 is written as it stands.
    window.control<QComboBox>(MainControl::SampleRateList)->setCurrentIndex(-1);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
    const std::string settings = SettingsFileText();
    EXPECT_NE(settings.find("size=6"), std::string::npos) << settings;
    EXPECT_NE(settings.find("framerate=7"), std::string::npos) << settings;
    EXPECT_NE(settings.find("quality=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("audiobitrate=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("audiosamplerate=-1"), std::string::npos) << settings;
    // The format position is not written on close.
    EXPECT_EQ(settings.find("format="), std::string::npos) << settings;
}

struct RemoveCase {
    const char* name;
    int rows;
    std::vector<int> selected;
    QStringList remaining;
    // The only row that should still be selected after the removal.
    int selectedAfter;  // -1: no selection
};

// Remove (and Delete) take every selected row; the row that moves up into
// the first one's place is selected next.
TEST_F(MainWindowTest, RemoveSelectedTakesEverySelectedRow)
{
    // In "apart", rows 0, 2, 3 and 5 go, and path1 moves up into row 0, which becomes selected. In
    // "last row", no row moves up, so the new last row, 1, is selected. With nothing selected,
    // nothing is removed.
    const RemoveCase cases[] = {
        {"three selected", 5, {1, 2, 3}, {"path0", "path4"}, 1},
        {"apart", 6, {0, 2, 3, 5}, {"path1", "path4"}, 0},
        {"last row", 3, {2}, {"path0", "path1"}, 1},
        {"only row", 1, {0}, {}, -1},
        {"nothing selected", 2, {}, {"path0", "path1"}, -1},
    };
    MainWindow& window = OpenWindow();
    CheckListView& list = window.ListControl();
    for (const RemoveCase& c : cases) {
        window.Files().RemoveAllRows();
        AddRows(c.rows);
        list.clearSelection();
        for (int row : c.selected) {
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ClickButton(MainControl::RemoveSelected);
        EXPECT_EQ(RowPaths(), c.remaining) << c.name;
        const QModelIndexList selected = list.selectionModel()->selectedRows();
        if (c.selectedAfter < 0) {
            EXPECT_TRUE(selected.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(selected.size(), 1) << c.name;
            EXPECT_EQ(selected[0].row(), c.selectedAfter) << c.name;
        }
    }
}

// The header box follows the rows: an emptied list has nothing checked.
TEST_F(MainWindowTest, RemoveAllEmptiesTheListAndUnchecksTheHeaderBox)
{
    MainWindow& window = OpenWindow();
    AddRows(3);
    CheckHeader& header = window.ListControl().HeaderCtrl();
    // AddRows checks every row, so image 2 is the all-checked state.
    ASSERT_EQ(header.GetItemImage(), 2);
    ClickButton(MainControl::RemoveAll);
    EXPECT_EQ(window.Files().RowCount(), 0);
    EXPECT_EQ(header.GetItemImage(), 1);
    AddRows(1);
    // A single added checked row brings the header box back to checked.
    EXPECT_EQ(header.GetItemImage(), 2);
}

// Delete pressed in the folder field removes the selected row instead of the character after the
// cursor, and the field's text is left whole.
TEST_F(MainWindowTest, DeleteInTheFolderFieldRemovesTheRowNotText)
{
    MainWindow& window = OpenWindow();
    AddRows(2);
    window.ListControl().selectRow(0);
    auto* field = window.control<QComboBox>(MainControl::OutputFolder);
    field->setEditText("/videos/out");
    field->lineEdit()->setFocus();
    field->lineEdit()->setCursorPosition(0);
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(field->currentText(), "/videos/out");
    EXPECT_EQ(RowPaths(), QStringList{"path1"});
}

TEST_F(MainWindowTest, FreeAreaLabelsAndGroupBoxDragTheWindowControlsDoNot)
{
    MainWindow& window = OpenWindow();
    const QRect group = window.controlById(MainControl::PanelGroup)->geometry();
    // The points that drag the window are 5 px inside its bottom-right corner, the centre of the
    // output label, and 3 px inside the panel group's bottom-left corner, away from its child
    // controls.
    const QPoint dragging[] = {QPoint(window.width() - 5, window.height() - 5),
                               window.controlById(MainControl::OutputLabel)->geometry().center(),
                               QPoint(group.left() + 3, group.bottom() - 3)};
    for (const QPoint& point : dragging) {
        EXPECT_TRUE(window.IsWindowDragPoint(point)) << point.x() << "," << point.y();
    }
    // Points on controls do not start a window drag, so clicks there still reach the control.
    for (MainControl id : {MainControl::FileList, MainControl::Convert, MainControl::SizeList,
                           MainControl::OutputFolder, MainControl::HelpLink}) {
        EXPECT_FALSE(window.IsWindowDragPoint(window.controlById(id)->geometry().center())) << static_cast<int>(id);
    }
}

// Without a kept size the window opens with room for the list, within the
// screen and never below its template; a size kept at close comes back.
TEST(StartWindowSize, KeptSizeElseRoomyWithinTheScreen)
{
    // The template size is used as the lower bound in every case.
    const QSize minimum(679, 467);
    struct Case {
        const char* name;
        QSize saved;
        QSize screen;
        QSize expected;
    };
    // A null or 0x0 kept size counts as no size and gives 950x560 clipped to the screen: 800x600
    // gives 800x560. The template outranks the screen (640x400 gives 679x467). An unknown screen
    // clips nothing, and a kept 3000x2000 is cut to the screen's 1920x1040.
    const Case cases[] = {
        {"first start", QSize(), QSize(1920, 1040), QSize(950, 560)},
        {"first start, small screen", QSize(0, 0), QSize(800, 600), QSize(800, 560)},
        {"screen below the template", QSize(), QSize(640, 400), minimum},
        {"screen unknown", QSize(), QSize(), QSize(950, 560)},
        {"kept size", QSize(1200, 700), QSize(1920, 1040), QSize(1200, 700)},
        {"kept size below the template", QSize(300, 200), QSize(1920, 1040), minimum},
        {"kept size beyond the screen", QSize(3000, 2000), QSize(1920, 1040), QSize(1920, 1040)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartWindowSize(c.saved, minimum, c.screen), c.expected) << c.name;
    }
}

TEST_F(MainWindowTest, CloseKeepsTheWindowsSizeForTheNextStart)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& first = OpenWindow();
    // Adding to the template keeps the size above the window's minimum, so it is not raised on
    // restore.
    const QSize size = first.templateSize() + QSize(61, 23);
    first.resize(size);
    first.close();
    EXPECT_NE(SettingsFileText().find("[WINDOW]"), std::string::npos);
    // The second OpenWindow destroys the closed first window and reads the [WINDOW] section just
    // written.
    EXPECT_EQ(OpenWindow().size(), size);
}
