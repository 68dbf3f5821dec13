/*
 * Keeps each row's source path and duration on the row's first cell under two item roles of their
 * own, so they travel with that cell. A row without a first cell stores nothing and reads back as
 * an empty path and 0 ms.
 */
#include "FileRows.h"

#include "CheckListView.h"

namespace {

constexpr int kPathRole = Qt::UserRole + 10;
constexpr int kDurationRole = Qt::UserRole + 11;

}  // namespace

void SetRowSource(CheckListView& list, int row, const QString& path, std::int64_t durationMs)
{
    QTableWidgetItem* cell = list.item(row, 0);
    if (cell == nullptr) {
        return;
    }
    cell->setData(kPathRole, path);
    cell->setData(kDurationRole, static_cast<qlonglong>(durationMs));
}

QString RowSourcePath(const CheckListView& list, int row)
{
    const QTableWidgetItem* cell = list.item(row, 0);
    return cell != nullptr ? cell->data(kPathRole).toString() : QString();
}

std::int64_t RowDurationMs(const CheckListView& list, int row)
{
    const QTableWidgetItem* cell = list.item(row, 0);
    return cell != nullptr ? cell->data(kDurationRole).toLongLong() : 0;
}
