// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/filelist/FileRows.h"

#include "controls/CheckListView.h"
#include "ui/filelist/ListColumn.h"

namespace {

// These numbers are the same as FileList.cpp's path and length roles, so values written by either
// file are read by the other.
constexpr int kPathRole = Qt::UserRole + 10;
constexpr int kDurationRole = Qt::UserRole + 11;

}  // namespace

void SetRowSource(CheckListView& list, int row, const QString& path, std::int64_t durationMs)
{
    // A row with no source cell is left as it is.
    QTableWidgetItem* cell = list.item(row, ColumnIndex(ListColumn::Source));
    if (cell == nullptr) {
        return;
    }
    cell->setData(kPathRole, path);
    cell->setData(kDurationRole, static_cast<qlonglong>(durationMs));
    // Long paths share their start; the name is what tells rows apart.
    cell->setText(FileNameOf(path));
    cell->setToolTip(path);
}

QString RowSourcePath(const CheckListView& list, int row)
{
    const QTableWidgetItem* cell = list.item(row, ColumnIndex(ListColumn::Source));
    return cell != nullptr ? cell->data(kPathRole).toString() : QString();
}

std::int64_t RowDurationMs(const CheckListView& list, int row)
{
    const QTableWidgetItem* cell = list.item(row, ColumnIndex(ListColumn::Source));
    // This gives 0 both for a missing row and for a cell without the role, since an invalid
    // QVariant converts to 0.
    return cell != nullptr ? cell->data(kDurationRole).toLongLong() : 0;
}

QString FileNameOf(const QString& path)
{
    // Only '/' is looked for. "a/b/c.mp4" gives "c.mp4", a path without '/' comes back whole, and
    // one ending in '/' gives an empty name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}
