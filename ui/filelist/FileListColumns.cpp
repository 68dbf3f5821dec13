// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/filelist/FileListColumns.h"

#include <QHeaderView>
#include <QIcon>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>

#include "controls/CheckListView.h"
#include "ui/common/ColumnFit.h"

namespace {

// The flexible column keeps at least its title and this many average
// characters of its texts.
constexpr int kFlexibleMinimumChars = 12;

// Grows the vector with zeros so a column beyond its end can be written. For example, size 3 and
// column 6 resize it to 7.
int& Slot(std::vector<int>& widths, int column)
{
    if (static_cast<int>(widths.size()) <= column) {
        widths.resize(static_cast<std::size_t>(column) + 1, 0);
    }
    return widths[static_cast<std::size_t>(column)];
}

// Reads 0 for a column never measured, without growing the vector.
int At(const std::vector<int>& widths, int column)
{
    return column < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(column)] : 0;
}

// A cell's width changes with its text and with its icon.
bool ChangesWidth(const QList<int>& roles)
{
    // An empty roles list means every role changed. A check box change alone carries only the
    // check role and so triggers no measuring.
    return roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole) ||
           roles.contains(Qt::DecorationRole);
}

}  // namespace

FileListColumns::FileListColumns(CheckListView& list, int flexible) : list_(list), flexible_(flexible)
{
    QAbstractItemModel* model = list.model();
    connect(model, &QAbstractItemModel::dataChanged, this, &FileListColumns::OnDataChanged);
    // Any title change measures every title again, then fits.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] {
        MeasureTitles();
        Fit();
    });
    // Only rows that hold a column's widest cell can make it narrower; a
    // removal that empties the list is not worth measuring first.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& /*parent*/, int first, int last) {
                // The cells must be measured now, while the rows still exist. The flag is OR-ed so
                // a removal already marked stays marked until rowsRemoved.
                widestRemoved_ = widestRemoved_ || last - first + 1 == list_.rowCount() || HoldsWidest(first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The flag is cleared here so the next removal starts from false.
        if (std::exchange(widestRemoved_, false)) {
            MeasureAllCells();
            Fit();
        }
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        MeasureAllCells();
        Fit();
    });
    // The viewport narrows when the vertical scroll bar shows, too.
    list.viewport()->installEventFilter(this);
    // Titles and cells are measured before the first Fit so it starts from real widths.
    MeasureTitles();
    MeasureAllCells();
    Fit();
}

void FileListColumns::SetTextsToFit(int column, const QStringList& texts, const QIcon& mark)
{
    // Each text is measured plain, and also with the mark when one is given. The column keeps only
    // the widest. This value replaces any earlier one for that column.
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, PlainCellWidth(text, QIcon()));
        if (!mark.isNull()) {
            widest = std::max(widest, PlainCellWidth(text, mark));
        }
    }
    Slot(texts_, column) = widest;
    Fit();
}

bool FileListColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_.viewport() && event->type() == QEvent::Resize) {
        // A horizontal scroll bar coming or going changes the height alone.
        const auto& resize = static_cast<const QResizeEvent&>(*event);
        // Only a change in width refits. A height change alone is ignored.
        if (resize.size().width() != resize.oldSize().width()) {
            Fit();
        }
    }
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void FileListColumns::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!ChangesWidth(roles)) {
        return;
    }
    // Cells are only ever measured to grow cells_. A cell whose text gets shorter leaves its
    // column's width as it was until a removal of a widest row or a reset measures everything
    // again.
    MeasureCells(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
}

int FileListColumns::GridWidth() const
{
    // The grid line takes the last pixel of every cell.
    return list_.showGrid() ? 1 : 0;
}

int FileListColumns::CellWidth(int row, int column) const
{
    return list_.sizeHintForIndex(list_.model()->index(row, column)).width() + GridWidth();
}

bool FileListColumns::HoldsWidest(int firstRow, int lastRow) const
{
    for (int column = 0; column < list_.columnCount(); ++column) {
        if (list_.isColumnHidden(column)) {
            continue;
        }
        for (int row = firstRow; row <= lastRow; ++row) {
            // Using >= means a tie counts. A removed cell exactly as wide as the recorded widest
            // may be the only one that wide. For example, cells_ of 120 and a removed cell of 120
            // gives true.
            if (CellWidth(row, column) >= At(cells_, column)) {
                return true;
            }
        }
    }
    return false;
}

void FileListColumns::MeasureCells(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    bool grown = false;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (list_.isColumnHidden(column)) {
            continue;
        }
        // widest only ever rises here. Shrinking happens only through MeasureAllCells resetting
        // cells_ to zero.
        int& widest = Slot(cells_, column);
        for (int row = firstRow; row <= lastRow; ++row) {
            const int width = CellWidth(row, column);
            if (width > widest) {
                widest = width;
                grown = true;
            }
        }
    }
    // Fit runs only when something grew. After MeasureAllCells the callers call Fit themselves,
    // since widths that shrank never set grown.
    if (grown) {
        Fit();
    }
}

void FileListColumns::MeasureAllCells()
{
    // Zeros first, so widths of rows that are gone no longer count.
    cells_.assign(static_cast<std::size_t>(list_.columnCount()), 0);
    if (list_.rowCount() > 0 && list_.columnCount() > 0) {
        MeasureCells(0, list_.rowCount() - 1, 0, list_.columnCount() - 1);
    }
}

void FileListColumns::MeasureTitles()
{
    titles_.assign(static_cast<std::size_t>(list_.columnCount()), 0);
    for (int column = 0; column < list_.columnCount(); ++column) {
        titles_[static_cast<std::size_t>(column)] = TitleWidth(column);
    }
}

int FileListColumns::TitleWidth(int column) const
{
    // As the style measures a header section, in the header's own font: the
    // header's size hint keeps room for a bold title, and this header never
    // highlights a section, so its titles never turn bold.
    const QHeaderView& header = *list_.horizontalHeader();
    const QAbstractItemModel& model = *list_.model();
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.textAlignment = header.defaultAlignment();
    option.text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    option.icon = model.headerData(column, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

int FileListColumns::PlainCellWidth(const QString& text, const QIcon& mark) const
{
    // What the list's delegate asks for a cell with this text, the mark
    // before it if any, and no box.
    QStyleOptionViewItem option;
    option.initFrom(&list_);
    option.widget = &list_;
    option.font = list_.font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.text = text;
    if (!mark.isNull()) {
        // The icon size is the list's iconSize when set, else the style's small icon size.
        // actualSize may be smaller, and it is kept at least 1 by 1.
        const int side = list_.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list_);
        const QSize wanted = list_.iconSize().isValid() ? list_.iconSize() : QSize(side, side);
        const QSize actual = mark.actualSize(wanted);
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = mark;
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.decorationSize = QSize(std::max(1, actual.width()), std::max(1, actual.height()));
    }
    // The grid pixel is added as in CellWidth, so both kinds of measurement compare alike.
    return list_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list_).width() + GridWidth();
}

void FileListColumns::Fit()
{
    const int count = list_.columnCount();
    ColumnFitRequest request;
    request.available = list_.viewport()->width();
    request.flexible = flexible_;
    // Example: with an average character 7 pixels wide, the flexible column keeps at least 84
    // pixels, or its title's width if that is more.
    request.flexibleMinimum =
        std::max(At(titles_, flexible_), list_.fontMetrics().averageCharWidth() * kFlexibleMinimumChars);
    request.wanted.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        // A hidden column asks for 0. The others ask for the widest of title, cells and preset
        // texts.
        request.wanted.push_back(
            list_.isColumnHidden(column) ? 0 : std::max({At(titles_, column), At(cells_, column), At(texts_, column)}));
    }
    const std::vector<int> widths = FitColumnWidths(request);
    for (int column = 0; column < count; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        // Only widths that differ are set, and hidden columns are never touched. A width the user
        // dragged is overwritten here.
        if (!list_.isColumnHidden(column) && list_.columnWidth(column) != width) {
            list_.setColumnWidth(column, width);
        }
    }
}
