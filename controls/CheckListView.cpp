#include "CheckListView.h"

#include "BitmapResources.h"
#include "CheckHeader.h"

namespace {

constexpr int kHeaderBitmapId = 292;

Qt::CheckState CheckStateOf(int image)
{
    return image == 2 ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

CheckListView::CheckListView(QWidget* parent) : QTableWidget(parent)
{
    header_ = new CheckHeader(*this);
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(model(), &QAbstractItemModel::dataChanged, this, &CheckListView::OnDataChanged);
    // Selection and focus are row states too, as in the platform's list view.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemChanged(kChangedState); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnItemChanged(kChangedState); });
}

bool CheckListView::InitHeaderCheck()
{
    if (headerReady_) {
        return true;
    }
    header_->SetImageList(LoadBitmapResource(kHeaderBitmapId));
    header_->SetItemImage(1);
    header_->ShowImage(true);
    headerReady_ = true;
    return true;
}

void CheckListView::InsertItem(int row, const QString& text)
{
    insertRow(row);
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    setItem(row, 0, item);
}

void CheckListView::SetItemText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem(text);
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

int CheckListView::FirstSelectedRow() const
{
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

void CheckListView::OnItemChanged(unsigned changedFields)
{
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
        const QSignalBlocker blocker(model());
        for (int row = 0; row < count; ++row) {
            SetItemStateImage(row, image);
        }
    }
    batchUpdate_ = false;
    if (count > 0) {
        emit model()->dataChanged(model()->index(0, 0), model()->index(count - 1, 0), {Qt::CheckStateRole});
    }
    viewport()->update();
}

void CheckListView::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& /*bottomRight*/,
                                  const QList<int>& roles)
{
    if (topLeft.column() > 0) {
        OnItemChanged(kChangedText);
        return;
    }
    unsigned fields = 0;
    if (roles.isEmpty()) {
        fields = kChangedText | kChangedState;
    }
    for (int role : roles) {
        fields |= role == Qt::CheckStateRole ? kChangedState : kChangedText;
    }
    OnItemChanged(fields);
}
