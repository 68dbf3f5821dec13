// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <filesystem>
#include <fstream>

#include "platform/ControlAnchors.h"
#include "platform/DialogUnits.h"
#include "platform/FileSystemCalls.h"
#include "platform/FolderWriteTest.h"
#include "platform/ShellCalls.h"
#include "platform/TemplateDialog.h"
#include "tests/support/TempDir.h"
#include "tests/ui/TestApplication.h"

TEST(DialogUnits, ConvertWithTheDialogFontsBaseUnits)
{
    // With 7 by 14 base units, x is 323*7/4 = 565.25, giving 565. The height of 46, rather than
    // 26*14/8 = 45.5, is consistent with converting the top and bottom edges (45 and 91) and
    // subtracting.
    const DialogBaseUnits units{7, 14};
    EXPECT_EQ(DialogUnitsToPixels(QRect(323, 26, 63, 26), units), QRect(565, 45, 110, 46));
    EXPECT_EQ(DialogUnitsToPixels(QSize(388, 267), units), QSize(679, 467));
    // Four horizontal units make one average character width and eight vertical units one
    // character height, so 4 by 8 becomes exactly 6 by 13.
    EXPECT_EQ(DialogUnitsToPixels(QRect(0, 0, 4, 8), DialogBaseUnits{6, 13}), QRect(0, 0, 6, 13));
}

TEST(DialogUnits, MissingFaceFallsBackAtTheSamePointSize)
{
    // A Qt application must exist before fonts can be measured.
    TestApplication();
    // An unknown face keeps the requested 9 points, and its measured units stay positive, with the
    // height above the width.
    const QFont font = DialogFont(QStringLiteral("No Such Face Anywhere"), 9);
    EXPECT_EQ(font.pointSize(), 9);
    const DialogBaseUnits units = MeasureDialogBaseUnits(font);
    EXPECT_GT(units.averageCharWidth, 0);
    EXPECT_GT(units.charHeight, units.averageCharWidth);
}

TEST(TemplateDialog, PlacesControlsAndFindsThemById)
{
    TestApplication();
    TemplateDialog dialog(QStringLiteral("MS Shell Dlg"), 9, QSize(100, 50));
    auto* label = new QLabel(&dialog);
    // Ties id 1180 to the label. An unused id such as 1181 finds nothing, and controlId reads the
    // id back from the widget.
    dialog.placeControl(1180, label, QRect(8, 8, 40, 8));
    EXPECT_EQ(dialog.controlById(1180), label);
    EXPECT_EQ(dialog.control<QLabel>(1180), label);
    EXPECT_EQ(dialog.controlById(1181), nullptr);
    EXPECT_EQ(TemplateDialog::controlId(label), 1180);
    // Geometry and dialog size are converted with the dialog's own measured units.
    EXPECT_EQ(label->geometry(), DialogUnitsToPixels(QRect(8, 8, 40, 8), dialog.baseUnits()));
    EXPECT_EQ(dialog.size(), DialogUnitsToPixels(QSize(100, 50), dialog.baseUnits()));
}

TEST(ControlAnchors, EachAxisStaysMovesOrStretchesWithTheGrowth)
{
    struct Case {
        const char* name;
        ControlAnchor anchor;
        QSize size;
        QRect expected;
    };
    using enum AnchorMode;
    const QSize templateSize(200, 100);
    const QRect rect(10, 20, 30, 40);
    // The template is 200x100. At 300x150 the growth is +100 and +50: Move shifts x from 10 to
    // 110, and Stretch widens 30 to 130 and 40 to 90. A size at or below the template on an axis
    // leaves that axis unchanged; at 150x130 the width stays 30 while y moves to 50.
    const Case cases[] = {
        {"stays", {Stay, Stay}, {300, 150}, rect},
        {"follows the right edge", {Move, Stay}, {300, 150}, {110, 20, 30, 40}},
        {"follows the bottom edge", {Stay, Move}, {300, 150}, {10, 70, 30, 40}},
        {"stretches both ways", {Stretch, Stretch}, {300, 150}, {10, 20, 130, 90}},
        {"wider and lower", {Stretch, Move}, {260, 150}, {10, 70, 90, 40}},
        {"corner", {Move, Move}, {201, 101}, {11, 21, 30, 40}},
        {"at the template size", {Move, Stretch}, templateSize, rect},
        {"below the template size", {Move, Stretch}, {150, 80}, rect},
        {"narrower but taller", {Stretch, Move}, {150, 130}, {10, 50, 30, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchoredRect(rect, templateSize, c.size, c.anchor), c.expected) << c.name;
    }
}

TEST(FolderWriteTest, NeverDeletesAFileItDidNotCreate)
{
    TempDir folder;
    // The file exists before the check; afterwards it must still be 4 bytes and the folder's only
    // entry.
    std::ofstream(folder.file("jlewhqlhqwenqfwk.mp4")) << "keep";
    EXPECT_TRUE(CanCreateFileIn(folder.path()));
    EXPECT_EQ(std::filesystem::file_size(folder.file("jlewhqlhqwenqfwk.mp4")), 4u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    // A missing folder and /proc both report false.
    EXPECT_FALSE(CanCreateFileIn(folder.file("missing")));
    EXPECT_FALSE(CanCreateFileIn("/proc"));
}

TEST(FileSystemCalls, FreeSpaceOfTheFoldersVolume)
{
    TempDir folder;
    EXPECT_GT(FileSystem().freeSpace(folder.path()), 0u);
    // A missing path reports zero free space, and an empty path does not exist.
    EXPECT_EQ(FileSystem().freeSpace(folder.file("missing")), 0u);
    EXPECT_TRUE(FileSystem().exists(folder.path()));
    EXPECT_FALSE(FileSystem().exists(""));
}

// Qt's own Open dialog: large enough for its columns, and the size, type and
// date columns as wide as their texts once the folder shows.
TEST(FitFileDialog, EveryColumnShowsItsTextsWhole)
{
    TestApplication();
    const TempDir folder;
    // The 81234-byte content gives the size column a text to fit.
    std::ofstream(folder.file("a rather long name of a holiday clip.mp4")) << std::string(81234, 'x');
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(folder.path()), QStringLiteral("All (*)"));
    // Forces Qt's widget dialog, whose tree view has the object name "treeView".
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    FitFileDialog(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // Waits up to ten seconds for the model to list the one file.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 1; }, 10000));
    const QHeaderView& header = *view->header();
    const QFontMetrics metrics(view->font());
    // The width the item delegate asks for in row 0 of a column, drawn in the view's font.
    const auto wanted = [view](int column) {
        const QModelIndex cell = view->model()->index(0, column, view->rootIndex());
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        return view->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
    };
    // The columns are fitted once the row's texts are in: wait for that.
    QTest::qWaitFor(
        [&] {
            // Column 0 is left out here and checked below against the advance of the file's name;
            // hidden columns are skipped.
            for (int column = 1; column < header.count(); ++column) {
                if (!header.isSectionHidden(column) && (header.sectionSize(column) < wanted(column) ||
                                                        header.sectionSize(column) < header.sectionSizeHint(column))) {
                    return false;
                }
            }
            return true;
        },
        10000);
    // The wait's result is not asserted; the expectations below name any column that is still too
    // narrow.
    for (int column = 1; column < header.count(); ++column) {
        if (header.isSectionHidden(column)) {
            continue;
        }
        const QString text = view->model()->index(0, column, view->rootIndex()).data().toString();
        EXPECT_GE(header.sectionSize(column), wanted(column)) << text.toStdString();
        EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << column;
    }
    EXPECT_GE(header.sectionSize(0),
              metrics.horizontalAdvance(QStringLiteral("a rather long name of a holiday clip.mp4")));
    EXPECT_GT(dialog.width(), 624);
}
