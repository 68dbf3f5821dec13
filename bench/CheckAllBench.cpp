// SPDX-License-Identifier: GPL-2.0-or-later
// Check-all and uncheck-all by a click on the header box of a file list with
// 10 000 rows, as the main window builds it. Prints the time of each click
// and fails when one takes 100 ms or more.
//   check-all-bench [rows]

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTextStream>

#include <cstdlib>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"

namespace {

constexpr qint64 kLimitMilliseconds = 100;

void FillRows(CheckListView& list, int rows)
{
    for (int row = 0; row < rows; ++row) {
        list.InsertItem(row, QStringLiteral("/videos/clip%1.avi").arg(row));
        const QString cells[] = {"avi", "00:01:00.000", "1920*1080", "8000kbps", "25.00fps", "Ready", "100"};
        for (int column = 1; column <= 7; ++column) {
            list.SetItemText(row, column, cells[column - 1]);
        }
        list.SetCheck(row, row % 2 == 0);
    }
}

qint64 TimeHeaderClick(CheckListView& list)
{
    QHeaderView* header = list.horizontalHeader();
    const QPoint point(header->sectionViewportPosition(0) + 20, header->height() / 2);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    // Include the repaint the click asks for.
    QCoreApplication::processEvents();
    return timer.elapsed();
}

// For comparison: the rows set one at a time, each change rescanning the
// list from the top for an unchecked row.
qint64 TimeRowByRow(CheckListView& list, bool checked)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < list.rowCount(); ++row) {
        list.SetCheck(row, checked);
    }
    QCoreApplication::processEvents();
    return timer.elapsed();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    CheckListView list;
    list.setColumnCount(8);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.resize(553, 241);
    list.InitHeaderCheck();
    FillRows(list, rows);
    list.show();
    QCoreApplication::processEvents();

    QTextStream out(stdout);
    bool ok = true;
    const qint64 checkAll = TimeHeaderClick(list);
    ok = ok && list.HeaderCtrl().GetItemImage() == 2 && list.GetCheck(rows - 1);
    const qint64 uncheckAll = TimeHeaderClick(list);
    ok = ok && list.HeaderCtrl().GetItemImage() == 1 && !list.GetCheck(0);
    out << "rows " << rows << ": check all " << checkAll << " ms, uncheck all " << uncheckAll << " ms\n";
    list.HeaderCtrl().SetItemImage(1);
    const qint64 rowByRow = TimeRowByRow(list, true);
    out << "row by row, as before the batch: check all " << rowByRow << " ms\n";
    if (!ok) {
        out << "wrong result\n";
        return 1;
    }
    return checkAll < kLimitMilliseconds && uncheckAll < kLimitMilliseconds ? 0 : 1;
}
