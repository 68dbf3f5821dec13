// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/filelist/FileList.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "config/LanguageTexts.h"
#include "controls/CheckListView.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FileListColumns.h"
#include "ui/filelist/FileName.h"
#include "ui/filelist/ListColumn.h"

namespace {

// What a row keeps in its first cell besides the name it shows.
constexpr int kKeyRole = Qt::UserRole + 1;
// The identity goes with the key's path so Keys() can rebuild the FileKey. Roles 10 to 14 hold
// what Chosen() hands to a job's preparation.
constexpr int kIdentityRole = Qt::UserRole + 2;
// FileRows.cpp uses the same path and length numbers, so SetRowSource and RowSourcePath read and
// write the roles on rows this class adds.
constexpr int kPathRole = Qt::UserRole + 10;
constexpr int kDurationRole = Qt::UserRole + 11;
constexpr int kVideoRateRole = Qt::UserRole + 12;
constexpr int kHasAudioRole = Qt::UserRole + 13;
constexpr int kAudioRateRole = Qt::UserRole + 14;

// Source is also the column FileListColumns treats as flexible: it takes the spare room and gives
// way first.
constexpr int kSource = ColumnIndex(ListColumn::Source);
constexpr int kStatus = ColumnIndex(ListColumn::Status);

// The mark beside the status of a file converted with warnings.
QIcon WarnedMark()
{
    // ShowTexts measures the Status column with this same icon that SetStatusNote puts in the
    // cell, so the fitted width matches what shows.
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

}  // namespace

// The order matters. Columns and header items exist before InitHeaderCheck, and Profile is hidden
// before FileListColumns takes its first measurements. Its fitting skips hidden columns.
FileList::FileList(CheckListView& list) : list_(list)
{
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setShowGrid(true);
    // A name too long for its column keeps its start and its extension.
    list.setTextElideMode(Qt::ElideMiddle);
    list.setColumnCount(kListColumnCount);
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A zero minimum lets FileListColumns make a column as narrow as its fit asks, below the
    // style's default section size.
    list.horizontalHeader()->setMinimumSectionSize(0);
    // Column widths come from FileListColumns alone, not from stretching the last section.
    list.horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < kListColumnCount; ++column) {
        list.setHorizontalHeaderItem(column, new QTableWidgetItem());
    }
    list.setColumnHidden(ColumnIndex(ListColumn::Profile), true);
    // The row height is the font's line height plus 4 pixels.
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
    list.InitHeaderCheck();
    // A screen reader on a row's name hears its status with it.
    list.SetDescribingColumn(kStatus);
    columns_ = std::make_unique<FileListColumns>(list, kSource);
}

FileList::~FileList() = default;

void FileList::ShowTexts(const MainWindowTexts& texts)
{
    // Profile gets a fixed, untranslated title because its column stays hidden.
    const std::pair<ListColumn, QString> titles[] = {
        {ListColumn::Source, Text(texts.columnSource)},     {ListColumn::Format, Text(texts.columnFormat)},
        {ListColumn::Duration, Text(texts.columnDuration)}, {ListColumn::FrameSize, Text(texts.columnFrameSize)},
        {ListColumn::Quality, Text(texts.columnQuality)},   {ListColumn::FrameRate, Text(texts.columnFrameRate)},
        {ListColumn::Status, Text(texts.columnStatus)},     {ListColumn::Profile, QStringLiteral("profile")}};
    for (const auto& [column, title] : titles) {
        // Each title change emits the model's headerDataChanged signal. FileListColumns answers
        // that by measuring every title again and fitting.
        list_.horizontalHeaderItem(ColumnIndex(column))->setText(title);
    }
    // A converted file's status may carry the warning mark.
    columns_->SetTextsToFit(kStatus,
                            {Text(texts.statusReady), Text(texts.statusConverting), Text(texts.statusConverted),
                             Text(texts.statusFailed), Text(texts.statusStopped)},
                            WarnedMark());
}

// rowsBefore_ lets the destructor tell whether any row was added or removed while this object
// lived.
FileList::Appending::Appending(FileList& files) : files_(files), rowsBefore_(files.RowCount())
{
    // A count rather than a flag, so AppendRow leaves the header's box alone while any Appending
    // is alive.
    ++files_.appending_;
}

FileList::Appending::~Appending()
{
    --files_.appending_;
    // The header's box is worked out only when the row count changed. The repaint happens every
    // time.
    if (files_.RowCount() != rowsBefore_) {
        files_.list_.OnItemChanged(CheckListView::kChangedState);
    }
    files_.Repaint();
}

void FileList::AppendRow(const ListedFile& file)
{
    // The row count before the insert is the new row's index, so the row goes at the end.
    const int row = list_.rowCount();
    list_.InsertItem(row, FileNameOf(file.path));
    QTableWidgetItem* source = SourceCell(row);
    // The key is stored as QString and turned back into std::string by Keys(). An empty key path
    // makes Keys() fall back to the row's path.
    source->setData(kKeyRole, QString::fromStdString(file.key.path));
    source->setData(kIdentityRole, QString::fromStdString(file.key.identity));
    source->setData(kPathRole, file.path);
    // Sizes are stored as qlonglong so QVariant keeps their full 64-bit value.
    source->setData(kDurationRole, static_cast<qlonglong>(file.durationMs));
    source->setData(kVideoRateRole, static_cast<qlonglong>(file.videoBitRate));
    source->setData(kHasAudioRole, file.hasAudio);
    source->setData(kAudioRateRole, static_cast<qlonglong>(file.audioBitRate));
    // Long paths share their start; the name is what tells rows apart.
    source->setText(FileNameOf(file.path));
    source->setToolTip(file.path);
    const MediaRowTexts& cells = file.texts;
    const std::pair<ListColumn, QString> texts[] = {
        {ListColumn::Format, Text(cells.format)},       {ListColumn::Duration, Text(cells.duration)},
        {ListColumn::FrameSize, Text(cells.size)},      {ListColumn::Quality, Text(cells.videoBitRate)},
        {ListColumn::FrameRate, Text(cells.frameRate)}, {ListColumn::Status, file.status},
        {ListColumn::Profile, Text(cells.profile)}};
    for (const auto& [column, text] : texts) {
        list_.SetItemText(row, ColumnIndex(column), text);
    }
    {
        // Each check would make the header's box look at every row.
        const QSignalBlocker blocker(list_.model());
        list_.SetCheck(row, true);
    }
    // Outside any Appending, each appended row updates the header's box at once.
    if (appending_ == 0) {
        list_.OnItemChanged(CheckListView::kChangedState);
    }
}

void FileList::DeselectFirstRow()
{
    // An empty list has no index 0 to deselect.
    if (list_.rowCount() > 0) {
        list_.selectionModel()->select(list_.model()->index(0, 0),
                                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

int FileList::RowCount() const
{
    return list_.rowCount();
}

QString FileList::Path(int row) const
{
    const QTableWidgetItem* cell = SourceCell(row);
    // QTableWidget::item gives nullptr for a row that does not exist, so such a row reads as an
    // empty path.
    return cell != nullptr ? cell->data(kPathRole).toString() : QString();
}

ChosenFile FileList::Chosen(int row) const
{
    ChosenFile file;
    const QTableWidgetItem* cell = SourceCell(row);
    if (cell == nullptr) {
        return file;
    }
    file.path = cell->data(kPathRole).toString().toStdString();
    file.durationMs = cell->data(kDurationRole).toLongLong();
    file.videoBitRate = cell->data(kVideoRateRole).toLongLong();
    // A row added without the facts counts its sound, as the estimate does.
    const QVariant hasAudio = cell->data(kHasAudioRole);
    // A row whose cell never got this role counts as having sound. For example, a row set up only
    // by SetRowSource gives true, while an explicit false stays false.
    file.hasAudio = !hasAudio.isValid() || hasAudio.toBool();
    file.audioBitRate = cell->data(kAudioRateRole).toLongLong();
    return file;
}

std::vector<FileKey> FileList::Keys() const
{
    std::vector<FileKey> keys;
    // Each row gives exactly one key, so the vector never needs to grow.
    keys.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        const QTableWidgetItem* cell = SourceCell(row);
        const QString path = cell != nullptr ? cell->data(kKeyRole).toString() : QString();
        FileKey key;
        // Example of the fallback: with no key path stored, "a/./b/../c.mp4" becomes "a/c.mp4" and
        // the identity stays empty.
        if (!path.isEmpty()) {
            key.path = path.toStdString();
            key.identity = cell->data(kIdentityRole).toString().toStdString();
        } else {
            // Without a look at the file system on this thread.
            key.path = std::filesystem::path(Path(row).toStdString()).lexically_normal().string();
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<int> FileList::RowsOf(const QStringList& paths) const
{
    // taken[] makes repeated paths map to distinct rows. If rows 0 and 3 both hold "x", the paths
    // ["x","x","x"] give [0,3,-1]. Each path scans the rows from the top, so the cost is paths
    // times rows.
    std::vector<bool> taken(static_cast<std::size_t>(RowCount()), false);
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        int found = -1;
        for (int row = 0; row < RowCount() && found < 0; ++row) {
            if (!taken[static_cast<std::size_t>(row)] && Path(row) == path) {
                taken[static_cast<std::size_t>(row)] = true;
                found = row;
            }
        }
        rows.push_back(found);
    }
    return rows;
}

bool FileList::IsChecked(int row) const
{
    return list_.GetCheck(row);
}

void FileList::SetChecked(int row, bool checked)
{
    list_.SetCheck(row, checked);
}

std::vector<int> FileList::CheckedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsChecked(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

QString FileList::Status(int row) const
{
    return list_.GetItemText(row, kStatus);
}

void FileList::SetStatus(int row, const QString& text)
{
    list_.SetItemText(row, kStatus, text);
}

void FileList::SetStatusNote(int row, const QString& note, bool warned)
{
    // A row with no status cell is left as it is.
    if (QTableWidgetItem* cell = StatusCell(row)) {
        cell->setToolTip(note);
        // An empty QIcon removes the mark. HasWarnedMark counts any non-null icon as the mark.
        cell->setIcon(warned ? WarnedMark() : QIcon());
    }
}

QString FileList::StatusNote(int row) const
{
    const QTableWidgetItem* cell = StatusCell(row);
    return cell != nullptr ? cell->toolTip() : QString();
}

bool FileList::HasWarnedMark(int row) const
{
    const QTableWidgetItem* cell = StatusCell(row);
    return cell != nullptr && !cell->icon().isNull();
}

bool FileList::RemoveSelectedRows()
{
    // The first selected index is read before the delete, since deleting shifts the later rows up.
    const int first = list_.FirstSelectedRow();
    if (first < 0) {
        return false;
    }
    list_.DeleteSelectedItems();
    list_.viewport()->update();
    // When the list empties, nothing can be selected, and the caller hears false.
    if (list_.rowCount() == 0) {
        return false;
    }
    // Example: 5 rows with rows 3 and 4 selected gives first = 3. Three rows are left, so next =
    // min(3, 2) = 2, which is the last row.
    const int next = std::min(first, list_.rowCount() - 1);
    list_.clearSelection();
    // Rows plus ClearAndSelect makes the whole row the only selection as well as the current cell.
    list_.setCurrentCell(next, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void FileList::RemoveAllRows()
{
    list_.DeleteAllItems();
}

void FileList::SelectAllRows()
{
    list_.selectAll();
}

void FileList::Repaint()
{
    list_.viewport()->update();
}

QTableWidgetItem* FileList::SourceCell(int row) const
{
    // nullptr for a row that does not exist. Path, Chosen, Keys and the status methods all test
    // for that.
    return list_.item(row, kSource);
}

QTableWidgetItem* FileList::StatusCell(int row) const
{
    return list_.item(row, kStatus);
}
