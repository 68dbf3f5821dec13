// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/CheckListView.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include <QKeyEvent>
#include <QPainter>

#include "controls/CheckHeader.h"
#include "controls/FocusRing.h"
#include "platform/BitmapResources.h"

namespace {

constexpr int kHeaderBitmapId = 292;

// Image 2 maps to checked; 1, and any other value, to unchecked.
Qt::CheckState CheckStateOf(int image)
{
    return image == 2 ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

CheckListView::CheckListView(QWidget* parent) : QTableWidget(parent)
{
    // The view is the header's Qt parent, so the header is deleted with the view.
    header_ = new CheckHeader(*this);
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as in any list; the arrow keys move
    // between the rows.
    setTabKeyNavigation(false);
    // Every model change passes through OnDataChanged, which turns its roles into the text and
    // state fields that OnItemChanged filters on.
    connect(model(), &QAbstractItemModel::dataChanged, this, &CheckListView::OnDataChanged);
    // Selection and focus are row states too, as in the platform's list view.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemChanged(kChangedState); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        OnItemChanged(kChangedState);
        // The focus ring goes round the whole row, more than the cells Qt repaints.
        viewport()->update();
    });
}

bool CheckListView::InitHeaderCheck()
{
    if (headerReady_) {
        return true;
    }
    header_->SetImageList(LoadBitmapResource(kHeaderBitmapId));
    header_->SetItemImage(1);
    header_->ShowImage(true);
    // The flag turns true only after the images are set; until then UpdateHeaderCheck does nothing
    // and header clicks are ignored.
    headerReady_ = true;
    return true;
}

void CheckListView::InsertItem(int row, const QString& text)
{
    insertRow(row);
    auto* item = new QTableWidgetItem(text);
    // New rows are checkable but never editable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    setItem(row, 0, item);
}

void CheckListView::SetItemText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem(text);
        // A cell created here gets no checkable flag, so it shows no box.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
        return;
    }
    cell->setText(text);
}

QString CheckListView::GetItemText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

int CheckListView::GetItemStateImage(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    // A missing cell, or one without the checkable flag, reads as 0 (no box).
    if (cell == nullptr || !(cell->flags() & Qt::ItemIsUserCheckable)) {
        return 0;
    }
    return cell->checkState() == Qt::Checked ? 2 : 1;
}

void CheckListView::SetItemStateImage(int row, int image)
{
    QTableWidgetItem* cell = item(row, 0);
    if (cell == nullptr) {
        return;
    }
    // Image 0 drops the flag and clears the check data so no box shows; 1 or 2 put the flag back
    // before setting the state.
    if (image == 0) {
        cell->setFlags(cell->flags() & ~Qt::ItemIsUserCheckable);
        cell->setData(Qt::CheckStateRole, QVariant());
        return;
    }
    cell->setFlags(cell->flags() | Qt::ItemIsUserCheckable);
    cell->setCheckState(CheckStateOf(image));
}

void CheckListView::DeleteItem(int row)
{
    // While removing_ is set, OnItemChanged skips its rescan; the header is updated once after the
    // removal.
    removing_ = true;
    removeRow(row);
    removing_ = false;
    UpdateHeaderCheck();
}

void CheckListView::DeleteAllItems()
{
    removing_ = true;
    setRowCount(0);
    removing_ = false;
    UpdateHeaderCheck();
}

void CheckListView::DeleteSelectedItems()
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end(), std::greater<>());
    removing_ = true;
    // From the bottom up, so the rows still to go keep their numbers.
    for (qsizetype at = 0; at < rows.size();) {
        qsizetype end = at + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] - 1) {
            ++end;
        }
        // rows[end - 1] is the run's lowest row and end - at is its length; e.g. selected rows 7,
        // 6, 5, 2 give removeRows(5, 3) and then removeRows(2, 1).
        model()->removeRows(rows[end - 1], static_cast<int>(end - at));
        at = end;
    }
    removing_ = false;
    UpdateHeaderCheck();
}

int CheckListView::FirstSelectedRow() const
{
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        // The lowest row is kept whatever order the selection lists them in; with no selection the
        // result is -1.
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

void CheckListView::OnItemChanged(unsigned changedFields)
{
    // Only a change of exactly the state field counts; batches and removals update the header
    // themselves once they end.
    if (batchUpdate_ || removing_ || changedFields != kChangedState) {
        return;
    }
    UpdateHeaderCheck();
}

void CheckListView::UpdateHeaderCheck()
{
    if (!headerReady_) {
        return;
    }
    // An empty list has nothing checked.
    const int count = rowCount();
    // A row without a box (0) does not clear allChecked, but any unchecked row does; e.g. images
    // 2, 0, 2 give a checked header box, and 2, 1 give an unchecked one.
    bool allChecked = count > 0;
    for (int row = 0; row < count; ++row) {
        if (GetItemStateImage(row) == 1) {
            allChecked = false;
            break;
        }
    }
    header_->SetItemImage(allChecked ? 2 : 1);
}

void CheckListView::SetAllRowsStateImage(int image)
{
    // Row by row, every change would rescan the list from the top; a batch
    // ends with the same header box after a single scan.
    batchUpdate_ = true;
    const int count = rowCount();
    {
        // The blocker silences the model's per-row signals, so OnDataChanged does not run once for
        // each row.
        const QSignalBlocker blocker(model());
        for (int row = 0; row < count; ++row) {
            SetItemStateImage(row, image);
        }
    }
    batchUpdate_ = false;
    if (count > 0) {
        // One dataChanged over column 0, sent after batchUpdate_ is cleared, reaches OnItemChanged
        // as a pure state change, so the header box is worked out in a single scan.
        emit model()->dataChanged(model()->index(0, 0), model()->index(count - 1, 0), {Qt::CheckStateRole});
    }
    viewport()->update();
}

void CheckListView::SetRowsStateImage(const QList<int>& rows, int image)
{
    if (rows.isEmpty()) {
        return;
    }
    batchUpdate_ = true;
    int first = rows.front();
    int last = rows.front();
    {
        const QSignalBlocker blocker(model());
        for (const int row : rows) {
            SetItemStateImage(row, image);
            // first and last bound the single dataChanged; e.g. rows 4, 9, 6 give rows 4 to 9,
            // which also covers unlisted rows in between.
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    batchUpdate_ = false;
    emit model()->dataChanged(model()->index(first, 0), model()->index(last, 0), {Qt::CheckStateRole});
    viewport()->update();
}

void CheckListView::SetDescribingColumn(int column)
{
    describingColumn_ = column;
    // With an empty list, rowCount() - 1 is -1 and no row is visited.
    DescribeRows(0, rowCount() - 1);
}

void CheckListView::DescribeRows(int first, int last)
{
    // -1, the starting value, means no column describes the rows, so nothing is written.
    if (describingColumn_ < 0) {
        return;
    }
    for (int row = first; row <= last; ++row) {
        QTableWidgetItem* head = item(row, 0);
        const QTableWidgetItem* describing = item(row, describingColumn_);
        // A row lacking either cell keeps whatever description it had.
        if (head == nullptr || describing == nullptr) {
            continue;
        }
        QString description = describing->text();
        if (!describing->toolTip().isEmpty()) {
            description += QLatin1Char('\n') + describing->toolTip();
        }
        // The description is written only when it differs, which avoids a needless dataChanged on
        // column 0.
        if (head->data(Qt::AccessibleDescriptionRole).toString() != description) {
            head->setData(Qt::AccessibleDescriptionRole, description);
        }
    }
}

void CheckListView::ToggleSelectedChecks()
{
    // A row counts when any of its cells is selected.
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With nothing selected, only the current row is toggled; with neither, the list stays empty
    // and SetRowsStateImage returns at once.
    if (rows.isEmpty() && currentIndex().isValid()) {
        rows.push_back(currentIndex().row());
    }
    const bool allChecked =
        std::all_of(rows.begin(), rows.end(), [this](int row) { return GetItemStateImage(row) == 2; });
    // Rows without a box are left out, since setting them to 1 or 2 would give them one; e.g.
    // chosen rows at 2 and 1 both become 2, and rows all at 2 become 1.
    QList<int> boxed;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(boxed),
                 [this](int row) { return GetItemStateImage(row) != 0; });
    SetRowsStateImage(boxed, allChecked ? 1 : 2);
}

void CheckListView::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Space toggles; Space with a modifier goes to the table's own handling.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleSelectedChecks();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CheckListView::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    // Focus gained by a click draws no ring; only focus moved by the keyboard does.
    if (!ShowsKeyboardFocus(*this)) {
        return;
    }
    // The whole current row, or the empty list's area when there is none.
    QRect area = viewport()->rect();
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const QRect cell = visualRect(current);
        // The ring starts at the scrolled-off left edge and spans the full header length, clipped
        // to the viewport, so it surrounds the whole row even when scrolled sideways.
        area = QRect(-horizontalOffset(), cell.top(), horizontalHeader()->length(), cell.height())
                   .intersected(viewport()->rect());
    }
    QPainter painter(viewport());
    DrawFocusRing(painter, *this, QRectF(area));
}

void CheckListView::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // When the describing column falls inside the changed range, those rows' descriptions are
    // refreshed.
    if (describingColumn_ >= topLeft.column() && describingColumn_ <= bottomRight.column()) {
        DescribeRows(topLeft.row(), bottomRight.row());
    }
    // A range starting past column 0 holds no check box, so the change counts as text only.
    if (topLeft.column() > 0) {
        OnItemChanged(kChangedText);
        return;
    }
    unsigned fields = 0;
    // An empty role list means anything may have changed, so both fields are set; e.g.
    // {CheckStateRole} gives kChangedState alone, while {DisplayRole, CheckStateRole} gives both,
    // which OnItemChanged ignores.
    if (roles.isEmpty()) {
        fields = kChangedText | kChangedState;
    }
    for (int role : roles) {
        fields |= role == Qt::CheckStateRole ? kChangedState : kChangedText;
    }
    OnItemChanged(fields);
}
