// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "tests/ui/TestApplication.h"

namespace {

// Fixture with a shown three-column list. The application reference is declared before the list,
// and members initialise in declaration order, so the QApplication exists before the widget is
// built.
class CheckListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.setColumnCount(3);
        list.setHorizontalHeaderLabels({"Source", "Format", "Duration"});
        list.resize(400, 200);
        // Showing the list lays out the header, so ClickHeaderSection can find section positions
        // and send real clicks.
        list.show();
    }

    // Rows with the given state images (0 none, 1 unchecked, 2 checked).
    void AddRows(const std::vector<int>& images)
    {
        // Each new row is named after its index at insertion, so AddRows({1, 2}) on an empty list
        // gives "row 0" and "row 1". Column 1 gets "avi" and column 2 stays empty.
        for (int image : images) {
            const int row = list.rowCount();
            list.InsertItem(row, QStringLiteral("row %1").arg(row));
            list.SetItemText(row, 1, QStringLiteral("avi"));
            list.SetItemStateImage(row, image);
        }
    }

    // Reads the state images of all rows, top to bottom, so a whole list can be compared against
    // one expected vector.
    std::vector<int> RowImages() const
    {
        std::vector<int> images;
        for (int row = 0; row < list.rowCount(); ++row) {
            images.push_back(list.GetItemStateImage(row));
        }
        return images;
    }

    int HeaderImage() { return list.HeaderCtrl().GetItemImage(); }

    // Aims at the middle of the section in viewport coordinates. For example, a section at
    // viewport x 0 that is 100 wide is clicked at x 50, half the header's height down.
    void ClickHeaderSection(int column)
    {
        QHeaderView* header = list.horizontalHeader();
        const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2);
        // The click goes to the header's viewport, the widget that receives its mouse events.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    QApplication& application = TestApplication();
    CheckListView list;
};

}  // namespace

// The rows are all checked, yet the first InitHeaderCheck still shows image 1. It also sets a
// decoration on section 0 and keeps the label "Source".
TEST_F(CheckListViewTest, HeaderShowsUncheckedBoxAfterInitWhateverTheRows)
{
    AddRows({2, 2});
    EXPECT_FALSE(list.HeaderCtrl().IsImageShown());
    EXPECT_TRUE(list.InitHeaderCheck());
    EXPECT_TRUE(list.HeaderCtrl().IsImageShown());
    EXPECT_EQ(HeaderImage(), 1);
    EXPECT_FALSE(list.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Source");
    // A second call changes nothing.
    list.HeaderCtrl().SetItemImage(2);
    EXPECT_TRUE(list.InitHeaderCheck());
    EXPECT_EQ(HeaderImage(), 2);
}

// SetCheck turns {1, 2} into {2, 2} while the header image stays 0. The click then leaves the rows
// as they were.
TEST_F(CheckListViewTest, RowChangesBeforeInitLeaveHeaderAlone)
{
    AddRows({1, 2});
    list.SetCheck(0, true);
    EXPECT_EQ(HeaderImage(), 0);
    ClickHeaderSection(0);
    EXPECT_EQ(RowImages(), (std::vector<int>{2, 2}));
}

// One header click scenario: the rows and header image before the click, and the header image and
// rows expected after it.
struct HeaderClickCase {
    const char* name;
    std::vector<int> rows;
    int headerBefore;
    int headerAfter;
    std::vector<int> rowsAfter;
};

TEST_F(CheckListViewTest, HeaderClickOnFirstColumnSetsEveryRow)
{
    // Traced: {1, 2, 0, 1} under box 1 becomes all 2, including the row whose image was 0. Under
    // box 0 the click gives box 1 and all rows 1, as box 2 does. With no rows the box ends at 1
    // whatever it was before.
    const HeaderClickCase cases[] = {
        {"an empty list's box stays unchecked", {}, 1, 1, {}},
        {"an empty list's box goes unchecked", {}, 2, 1, {}},
        {"unchecked box checks all", {1, 2, 0, 1}, 1, 2, {2, 2, 2, 2}},
        {"checked box unchecks all", {2, 2, 2}, 2, 1, {1, 1, 1}},
        {"empty image counts as not checked", {2, 1}, 0, 1, {1, 1}},
    };
    // InitHeaderCheck runs once, and each case starts from DeleteAllItems on the same list.
    list.InitHeaderCheck();
    for (const HeaderClickCase& c : cases) {
        list.DeleteAllItems();
        AddRows(c.rows);
        list.HeaderCtrl().SetItemImage(c.headerBefore);
        ClickHeaderSection(0);
        EXPECT_EQ(HeaderImage(), c.headerAfter) << c.name;
        EXPECT_EQ(RowImages(), c.rowsAfter) << c.name;
    }
}

TEST_F(CheckListViewTest, ClickOnOtherColumnDoesNothingAndSelectsNoColumn)
{
    list.InitHeaderCheck();
    AddRows({1, 2});
    list.HeaderCtrl().SetItemImage(1);
    // The spy exists before the clicks, so a count of 0 shows sectionClicked never fired for
    // columns 1 and 2.
    QSignalSpy clicks(list.horizontalHeader(), &QHeaderView::sectionClicked);
    ClickHeaderSection(1);
    ClickHeaderSection(2);
    EXPECT_EQ(HeaderImage(), 1);
    EXPECT_EQ(RowImages(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(CheckListViewTest, RowChangesFollowEveryRowsCheckState)
{
    list.InitHeaderCheck();
    AddRows({2, 2, 2});
    // In {2, 2, 2}, unchecking row 1 drops the box to 1, and checking it again raises the box to
    // 2.
    list.SetCheck(1, false);
    EXPECT_EQ(HeaderImage(), 1);
    list.SetCheck(1, true);
    EXPECT_EQ(HeaderImage(), 2);
    // A row without a box counts as checked.
    list.SetItemStateImage(2, 0);
    list.SetCheck(0, true);
    EXPECT_EQ(HeaderImage(), 2);
}

// The box follows the rows that are left: removing the only unchecked row
// checks it, removing every row unchecks it.
TEST_F(CheckListViewTest, RemovingRowsUpdatesTheBox)
{
    list.InitHeaderCheck();
    AddRows({2, 1, 2});
    list.SetCheck(0, true);
    // SetCheck forces a recount of {2, 1, 2}; row 1 is unchecked, so the box reads 1.
    ASSERT_EQ(HeaderImage(), 1);
    list.selectRow(1);
    // The remaining rows {2, 2} are all checked, so the box becomes 2. Emptying the list, and
    // deleting the last row, both give 1.
    list.DeleteItem(1);
    EXPECT_EQ(HeaderImage(), 2);
    list.DeleteAllItems();
    EXPECT_EQ(HeaderImage(), 1);
    AddRows({2});
    list.DeleteItem(0);
    EXPECT_EQ(HeaderImage(), 1);
}

TEST_F(CheckListViewTest, OnlyAPureStateChangeUpdatesTheBox)
{
    AddRows({2, 2});
    list.InitHeaderCheck();
    // After InitHeaderCheck the box is 1 even though both rows are checked. It reaches 2 only when
    // OnItemChanged receives kChangedState on its own.
    EXPECT_EQ(HeaderImage(), 1);
    list.OnItemChanged(CheckListView::kChangedState | CheckListView::kChangedText);
    EXPECT_EQ(HeaderImage(), 1);
    // Changing a cell's text is no state change either.
    list.SetItemText(0, 1, QStringLiteral("mkv"));
    EXPECT_EQ(HeaderImage(), 1);
    list.OnItemChanged(CheckListView::kChangedState);
    EXPECT_EQ(HeaderImage(), 2);
}

TEST_F(CheckListViewTest, SpaceOnFocusedRowTogglesItsBox)
{
    list.InitHeaderCheck();
    AddRows({2, 2});
    list.setFocus();
    // Row 1 becomes current, so Space toggles it from 2 to 1 and the header follows.
    list.setCurrentCell(1, 0);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(RowImages(), (std::vector<int>{2, 1}));
    EXPECT_EQ(HeaderImage(), 1);
}

struct SpaceCase {
    const char* name;
    std::vector<int> rows;
    std::vector<int> selected;
    std::vector<int> rowsAfter;
    int headerAfter;
};

// Space checks the selected rows, or unchecks them when every one is
// checked; rows without a box keep none. With Ctrl+A first it does what the
// header's box does.
TEST_F(CheckListViewTest, SpaceChecksTheSelectedRows)
{
    // Traced first case: rows 0 to 2 of {1, 2, 1, 1} are selected, some are unchecked, so all
    // three become 2 and row 3 keeps 1, leaving the box at 1. Last case: both rows are selected,
    // row 0 keeps image 0, row 1 becomes 2 and the box reads 2.
    const SpaceCase cases[] = {
        {"some unchecked: all checked", {1, 2, 1, 1}, {0, 1, 2}, {2, 2, 2, 1}, 1},
        {"all checked: all unchecked", {2, 2, 2}, {0, 2}, {1, 2, 1}, 1},
        {"every row: as the header box", {1, 2, 1}, {0, 1, 2}, {2, 2, 2}, 2},
        {"a row without a box keeps none", {0, 1}, {0, 1}, {0, 2}, 2},
    };
    list.InitHeaderCheck();
    // With whole-row selection, the select calls with the Rows flag mark complete rows for Space
    // to act on.
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setFocus();
    for (const SpaceCase& c : cases) {
        list.DeleteAllItems();
        AddRows(c.rows);
        list.clearSelection();
        for (const int row : c.selected) {
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QTest::keyClick(&list, Qt::Key_Space);
        EXPECT_EQ(RowImages(), c.rowsAfter) << c.name;
        EXPECT_EQ(HeaderImage(), c.headerAfter) << c.name;
    }
}

TEST_F(CheckListViewTest, DeleteSelectedRemovesEverySelectedRow)
{
    list.InitHeaderCheck();
    AddRows({2, 1, 1, 2, 2, 1});
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are selected out of order, 1, 2, 5 then 0. Only "row 3" and "row 4" should remain, both
    // checked, so the box reads 2.
    for (const int row : {1, 2, 5, 0}) {
        list.selectionModel()->select(list.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    list.DeleteSelectedItems();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "row 3");
    EXPECT_EQ(list.GetItemText(1, 0), "row 4");
    EXPECT_EQ(HeaderImage(), 2);
}

// A screen reader on a row's first cell hears its name, its box and the
// describing column's text with that cell's tooltip, kept up to date.
TEST_F(CheckListViewTest, TheFirstCellTellsTheRowsState)
{
    AddRows({2, 1});
    list.SetDescribingColumn(2);
    list.SetItemText(0, 2, QStringLiteral("Ready"));
    list.SetItemText(1, 2, QStringLiteral("Ready"));
    // The second text replaces "Ready", so the description must follow the latest text.
    list.SetItemText(1, 2, QStringLiteral("Failed"));
    list.item(1, 2)->setToolTip(QStringLiteral("the file is incomplete"));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list)->tableInterface();
    ASSERT_NE(table, nullptr);
    const QAccessibleInterface* first = table->cellAt(0, 0);
    const QAccessibleInterface* second = table->cellAt(1, 0);
    EXPECT_EQ(first->text(QAccessible::Name), "row 0");
    EXPECT_TRUE(first->state().checked);
    EXPECT_EQ(first->text(QAccessible::Description), "Ready");
    EXPECT_EQ(second->text(QAccessible::Name), "row 1");
    EXPECT_FALSE(second->state().checked);
    EXPECT_EQ(second->text(QAccessible::Description), "Failed\nthe file is incomplete");
}

// With the keyboard focus a ring in the style's focus colour goes round the
// whole current row; the mouse's focus shows none.
TEST_F(CheckListViewTest, KeyboardFocusRingsTheCurrentRow)
{
    // The list is moved into a window behind a button so that Tab, rather than a mouse click,
    // gives it focus.
    QWidget window;
    QPushButton before(QStringLiteral("before"), &window);
    list.setParent(&window);
    list.setGeometry(0, 30, 400, 200);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    AddRows({2, 2, 2});
    window.resize(400, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before.setFocus();
    // NoUpdate makes row 1 current without selecting it, so no selection colour can pass for the
    // ring.
    list.setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
    const auto image = [this] { return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage unfocused = image();
    QTest::keyClick(&before, Qt::Key_Tab);
    ASSERT_TRUE(list.hasFocus());
    const QImage focused = image();
    EXPECT_NE(focused, unfocused);
    const QRect row = list.visualRect(list.model()->index(1, 0));
    const QRgb ring = list.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // A pixel at the left edge on the row's centre line and one at the row's top in the middle
    // must both match the palette's Highlight colour.
    EXPECT_EQ(focused.pixel(0, row.center().y()), ring);
    EXPECT_EQ(focused.pixel(list.viewport()->width() / 2, row.top()), ring);
    // The window is destroyed at the end of the test body and would delete its children. Detaching
    // first leaves the fixture as the list's only owner.
    list.setParent(nullptr);
}
