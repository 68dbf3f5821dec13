// SPDX-License-Identifier: GPL-2.0-or-later
// The file list's columns and the window around it: what a row shows, how
// wide the columns are, and where the controls go when the window grows.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyleOptionComboBox>

#include <numeric>

#include "controls/CheckListView.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/FileAdder.h"
#include "ui/common/ColumnFit.h"
#include "ui/common/SharedWidths.h"
#include "ui/filelist/FileList.h"
#include "ui/filelist/ListColumn.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressTick.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

constexpr int kStatusColumn = ColumnIndex(ListColumn::Status);

// Whether the column paints its title and cells as it does alone in the
// list and as wide as the list, where they end well before its edge:
// nothing in it is elided or cut. Its last pixels (grid line, section edge)
// are left out.
bool PaintsWhole(CheckListView& list, int column)
{
    constexpr int kEdge = 2;
    const int width = list.columnWidth(column);
    const auto picture = [&list, column](int shown) {
        const int x = list.viewport()->x() + list.columnViewportPosition(column);
        return list.grab(QRect(x, 0, shown, list.viewport()->geometry().bottom())).toImage();
    };
    const QImage fitted = picture(width - kEdge);
    std::vector<int> others;
    for (int other = 0; other < list.columnCount(); ++other) {
        if (other != column && !list.isColumnHidden(other)) {
            others.push_back(other);
            list.setColumnHidden(other, true);
        }
    }
    list.setColumnWidth(column, list.viewport()->width());
    const QImage wide = picture(list.viewport()->width() - kEdge);
    list.setColumnWidth(column, width);
    for (int other : others) {
        list.setColumnHidden(other, false);
    }
    if (wide.copy(fitted.rect()) != fitted) {
        return false;
    }
    // Each line of the wide picture is plain beyond the fitted width.
    for (int y = 0; y < wide.height(); ++y) {
        for (int x = fitted.width(); x < wide.width(); ++x) {
            if (wide.pixel(x, y) != wide.pixel(wide.width() - 1, y)) {
                return false;
            }
        }
    }
    return true;
}

int VisibleColumnsWidth(const CheckListView& list)
{
    int total = 0;
    for (int column = 0; column < list.columnCount(); ++column) {
        total += list.isColumnHidden(column) ? 0 : list.columnWidth(column);
    }
    return total;
}

}  // namespace

TEST(FitColumnWidths, TheFlexibleColumnTakesTheRestAndGivesWayFirst)
{
    struct Case {
        const char* name;
        ColumnFitRequest request;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"room left over", {{50, 30, 20}, 200, 0, 40}, {150, 30, 20}},
        {"exact fit", {{50, 30, 20}, 100, 0, 40}, {50, 30, 20}},
        {"flexible column elsewhere", {{30, 20, 50}, 120, 2, 40}, {30, 20, 70}},
        {"hidden column stays hidden", {{50, 0, 30}, 200, 0, 40}, {170, 0, 30}},
        {"flexible gives way", {{150, 30, 20}, 150, 0, 40}, {100, 30, 20}},
        {"then the others in proportion", {{100, 0, 60, 40}, 90, 0, 40}, {40, 0, 30, 20}},
        {"rounding pixels go to the first", {{10, 10, 10, 10}, 27, 0, 40}, {10, 6, 6, 5}},
        {"minimum above what it wants", {{20, 60, 40}, 80, 0, 40}, {20, 36, 24}},
        {"no room beside the minimum", {{100, 60, 40}, 30, 0, 40}, {40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> widths = FitColumnWidths(c.request);
        EXPECT_EQ(widths, c.expected);
    }
}

class FileListLayoutTest : public MainWindowFixture {};

// Files deep in long folders: the rows tell them apart by name, and the
// path stays with the row.
TEST_F(FileListLayoutTest, RowsShowTheFileNameAndKeepThePath)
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

    const CheckListView& list = window.ListControl();
    ASSERT_EQ(list.rowCount(), 3);
    const QStringList names = {"holiday.mp4", "birthday.mkv", "no extension"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.GetItemText(row, 0), names[row]);
        EXPECT_EQ(list.item(row, 0)->toolTip(), paths[row]);
        EXPECT_EQ(window.Files().Path(row), paths[row]);
    }
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
}

// Every title whole, the columns together as wide as the list, and room in
// the status column for the longest status word before any row shows it;
// at the smallest size the window takes.
TEST_F(FileListLayoutTest, ColumnsFitTheirTitlesAndTheStatusWords)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    window.resize(window.templateSize());
    AddRows(3);
    CheckListView& list = window.ListControl();
    for (int column = 0; column < list.columnCount(); ++column) {
        if (!list.isColumnHidden(column)) {
            EXPECT_TRUE(PaintsWhole(list, column)) << column;
        }
    }
    EXPECT_EQ(VisibleColumnsWidth(list), list.viewport()->width());

    const int statusWidth = list.columnWidth(kStatusColumn);
    for (const char* status : {"Ready", "Failed", "Stopped", "Converted"}) {
        window.Files().SetStatus(1, status);
        EXPECT_EQ(list.columnWidth(kStatusColumn), statusWidth) << status;
        EXPECT_TRUE(PaintsWhole(list, kStatusColumn)) << status;
    }

    // A longer text widens its column; the source column gives the room
    // while it has room to give (at the smallest size every column gives
    // way in proportion).
    window.resize(window.templateSize() + QSize(100, 0));
    const int sourceWidth = list.columnWidth(0);
    list.SetItemText(2, 1, "matroska,webm");
    EXPECT_TRUE(PaintsWhole(list, 1));
    EXPECT_LT(list.columnWidth(0), sourceWidth);
    EXPECT_EQ(VisibleColumnsWidth(list), list.viewport()->width());
    // Another row going changes nothing; once that row is gone the column
    // is measured again.
    const int formatWidth = list.columnWidth(1);
    list.DeleteItem(0);
    EXPECT_EQ(list.columnWidth(1), formatWidth);
    list.DeleteItem(1);
    EXPECT_EQ(list.columnWidth(0), sourceWidth);
    // A column dragged narrow does cut its title.
    list.setColumnWidth(4, list.columnWidth(4) / 2);
    EXPECT_FALSE(PaintsWhole(list, 4));
}

// Every status a row can show, the file in work's and a warned result's
// mark included, fits the status column before any row shows it, in both
// languages, at the smallest size and in a wide window.
TEST_F(FileListLayoutTest, StatusColumnFitsEveryStatusInBothLanguages)
{
    for (const char* language : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(language);
        WriteSettings(std::string("[LANGUAGE]\nfile=") + language + "\n");
        MainWindow& window = OpenWindow();
        for (const int width : {window.templateSize().width(), 1580}) {
            SCOPED_TRACE(width);
            window.resize(QSize(width, window.templateSize().height()));
            AddRows(1);
            CheckListView& list = window.ListControl();
            const int row = window.Files().RowCount() - 1;
            const int statusWidth = list.columnWidth(kStatusColumn);
            ProgressTick& tick = window.Job().Tick();
            tick.Start({row});
            JobSnapshot job;
            job.currentIndex = 0;
            job.files.resize(1);
            tick.Update(job, false);
            EXPECT_EQ(window.Files().Status(row), QString::fromStdString(window.Texts().statusConverting));
            EXPECT_EQ(list.columnWidth(kStatusColumn), statusWidth);
            EXPECT_TRUE(PaintsWhole(list, kStatusColumn));

            FileResult warned;
            warned.status = FileStatus::Converted;
            warned.warnings.damagedPackets = 3;
            tick.ShowResultInRow(row, warned);
            EXPECT_TRUE(window.Files().HasWarnedMark(row));
            EXPECT_EQ(list.columnWidth(kStatusColumn), statusWidth);
            EXPECT_TRUE(PaintsWhole(list, kStatusColumn));
            for (const FileStatus status : {FileStatus::Failed, FileStatus::Stopped}) {
                FileResult result;
                result.status = status;
                tick.ShowResultInRow(row, result);
                EXPECT_EQ(list.columnWidth(kStatusColumn), statusWidth);
                EXPECT_TRUE(PaintsWhole(list, kStatusColumn));
            }
        }
    }
}

// A larger window: the list takes the room, the buttons beside it keep
// their gap, Convert its corner, the panel and output row go down; the
// window never gets smaller than its template.
TEST_F(FileListLayoutTest, GrowingWindowStretchesTheListAndMovesTheControls)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    window.resize(window.templateSize());
    const auto place = [&window](MainControl id) { return window.controlById(id)->geometry(); };
    const QRect list = place(MainControl::FileList);
    const QRect add = place(MainControl::AddFiles);
    const QRect convert = place(MainControl::Convert);
    const QRect group = place(MainControl::PanelGroup);
    const QRect folder = place(MainControl::OutputFolder);
    const QRect format = place(MainControl::FormatList);
    const QSize before = window.size();
    const int sourceColumn = window.ListControl().columnWidth(0);

    const QSize growth(300, 200);
    window.resize(before + growth);
    ASSERT_EQ(window.size(), before + growth);
    EXPECT_EQ(place(MainControl::FileList).size(), list.size() + growth);
    EXPECT_EQ(place(MainControl::AddFiles).left() - place(MainControl::FileList).right(), add.left() - list.right());
    EXPECT_EQ(place(MainControl::AddFiles).top(), add.top());
    EXPECT_EQ(window.rect().bottomRight() - place(MainControl::Convert).bottomRight(),
              QRect(QPoint(), before).bottomRight() - convert.bottomRight());
    EXPECT_EQ(place(MainControl::PanelGroup), group.adjusted(0, growth.height(), growth.width(), growth.height()));
    EXPECT_EQ(place(MainControl::OutputFolder), folder.adjusted(0, growth.height(), growth.width(), growth.height()));
    EXPECT_EQ(place(MainControl::FormatList), format.translated(0, growth.height()));
    EXPECT_EQ(window.ListControl().columnWidth(0), sourceColumn + growth.width());

    window.resize(before - QSize(100, 100));
    EXPECT_EQ(window.size(), before);
    EXPECT_EQ(place(MainControl::FileList), list);
    EXPECT_EQ(place(MainControl::Convert), convert);
}

namespace {

// Whether `text` shows whole in the list's closed box at its present size:
// the text field the style gives it holds the text with its one-pixel
// margins.
bool ShowsWhole(const QComboBox& list, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    option.currentText = text;
    option.frame = list.hasFrame();
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    return list.fontMetrics().horizontalAdvance(text) + 2 <= field.width();
}

}  // namespace

// At the smallest size the window takes, in English and in Chinese: every
// label of the panel, every entry of its lists and its check box's text
// show whole.
TEST_F(FileListLayoutTest, PanelTextsShowWholeAtTheSmallestSize)
{
    for (const char* language : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(language);
        WriteSettings(std::string("[LANGUAGE]\nfile=") + language + "\n");
        MainWindow& window = OpenWindow();
        window.resize(window.templateSize());
        for (const MainControl id :
             {MainControl::FormatList, MainControl::QualityList, MainControl::SizeList, MainControl::FrameRateList,
              MainControl::AudioQualityList, MainControl::SampleRateList}) {
            const auto& list = *window.control<QComboBox>(id);
            for (int entry = 0; entry < list.count(); ++entry) {
                EXPECT_TRUE(ShowsWhole(list, list.itemText(entry)))
                    << static_cast<int>(id) << ": " << list.itemText(entry).toStdString() << " in " << list.width();
            }
        }
        for (const MainControl id :
             {MainControl::FormatLabel, MainControl::QualityLabel, MainControl::SizeLabel, MainControl::FrameRateLabel,
              MainControl::AudioQualityLabel, MainControl::SampleRateLabel, MainControl::OutputLabel}) {
            const auto& label = *window.control<QLabel>(id);
            EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width())
                << static_cast<int>(id) << ": " << label.text().toStdString();
        }
        // Nothing of the panel overlaps.
        const MainControl rows[3][4] = {
            {MainControl::FormatLabel, MainControl::FormatList, MainControl::FrameRateLabel,
             MainControl::FrameRateList},
            {MainControl::QualityLabel, MainControl::QualityList, MainControl::AudioQualityLabel,
             MainControl::AudioQualityList},
            {MainControl::SizeLabel, MainControl::SizeList, MainControl::SampleRateLabel, MainControl::SampleRateList}};
        const QRect group = window.controlById(MainControl::PanelGroup)->geometry();
        for (const auto& row : rows) {
            for (int i = 0; i + 1 < 4; ++i) {
                EXPECT_LT(window.controlById(row[i])->geometry().right(), window.controlById(row[i + 1])->x())
                    << static_cast<int>(row[i]);
            }
            EXPECT_LT(window.controlById(row[3])->geometry().right(), group.right()) << static_cast<int>(row[3]);
        }
        // The check boxes: side by side below the lists, inside the box,
        // their texts whole.
        for (const MainControl id : {MainControl::KeepDate, MainControl::CopyFit}) {
            const auto& box = *window.control<QCheckBox>(id);
            EXPECT_FALSE(box.text().isEmpty());
            EXPECT_LE(box.sizeHint().width(), box.width()) << box.text().toStdString();
            EXPECT_LE(box.sizeHint().height(), box.height()) << box.text().toStdString();
            EXPECT_GT(box.y(), window.controlById(MainControl::SampleRateList)->geometry().bottom());
            EXPECT_GT(box.y(), window.controlById(MainControl::SizeList)->geometry().bottom());
            EXPECT_LT(box.geometry().bottom(), group.bottom());
            EXPECT_LT(box.geometry().right(), group.right());
            EXPECT_GT(box.x(), group.x());
        }
        EXPECT_LT(window.controlById(MainControl::KeepDate)->geometry().right(),
                  window.controlById(MainControl::CopyFit)->x());
        EXPECT_EQ(window.controlById(MainControl::KeepDate)->y(), window.controlById(MainControl::CopyFit)->y());
    }
}

TEST(FitSharedWidths, ShortControlsTakeFromTheOthersSpareRoom)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<int> needed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"all fit", {80, 200, 100, 110}, {70, 190, 90, 100}, {80, 200, 100, 110}},
        {"one short", {80, 200, 100, 117}, {60, 150, 103, 130}, {76, 188, 103, 130}},
        {"spare in proportion", {100, 100, 50}, {50, 90, 80}, {75, 95, 80}},
        {"rounding to the largest spare", {10, 10, 10}, {5, 6, 11}, {9, 10, 11}},
        {"needs beyond the total", {50, 50}, {80, 40}, {67, 33}},
        {"exactly the total", {50, 50}, {70, 30}, {70, 30}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> fitted = FitSharedWidths(c.widths, c.needed);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_EQ(std::accumulate(fitted.begin(), fitted.end(), 0),
                  std::accumulate(c.widths.begin(), c.widths.end(), 0));
    }
}
