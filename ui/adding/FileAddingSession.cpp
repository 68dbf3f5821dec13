// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/adding/FileAddingSession.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include <filesystem>
#include <utility>

#include "config/LanguageTexts.h"
#include "controls/CheckListView.h"
#include "platform/MessageBoxes.h"
#include "platform/TemplateDialog.h"
#include "ui/adding/ListMessage.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FailureText.h"
#include "ui/filelist/FileRows.h"
#include "ui/filelist/ListColumn.h"

namespace {

// Rows are appended for at most this long before the event loop gets a
// turn, far below the 50 ms a user notices.
constexpr qint64 kAppendBudgetMs = 8;
// A row shows at most this long after its file and those before it are
// probed.
constexpr int kTakeIntervalMs = 50;
// Where a row keeps the key of its file, for spotting it again.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kIdentityRole = Qt::UserRole + 2;

// Rows added here carry their key; others (none today) fall back to their
// path, without a look at the file system on this thread.
std::vector<FileKey> KeysInList(const CheckListView& list)
{
    std::vector<FileKey> keys;
    keys.reserve(static_cast<std::size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        const QTableWidgetItem* cell = list.item(row, ColumnIndex(ListColumn::Source));
        const QString path = cell != nullptr ? cell->data(kKeyRole).toString() : QString();
        FileKey key;
        if (!path.isEmpty()) {
            key.path = path.toStdString();
            key.identity = cell->data(kIdentityRole).toString().toStdString();
        } else {
            key.path = std::filesystem::path(RowSourcePath(list, row).toStdString()).lexically_normal().string();
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::string> Utf8Paths(const QStringList& paths)
{
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        utf8.push_back(path.toStdString());
    }
    return utf8;
}

}  // namespace

FileAddingSession::FileAddingSession(const ListWindowParts& parts, const QStringList& given, ProbeFunction probe,
                                     ListFunction list)
    : QObject(&parts.owner), parts_(parts), decider_(KeysInList(parts.list))
{
    takeTimer_.setSingleShot(true);
    takeTimer_.setInterval(kTakeIntervalMs);
    connect(&takeTimer_, &QTimer::timeout, this, &FileAddingSession::TakeResults);
    // The wake comes on a worker thread; the queued call brings it here.
    pool_ =
        std::make_unique<ProbePool>(Utf8Paths(given), std::move(list), std::move(probe), ProbeThreadCount(), [this] {
            QMetaObject::invokeMethod(this, &FileAddingSession::OnWake, Qt::QueuedConnection);
        });
}

FileAddingSession::~FileAddingSession() = default;

void FileAddingSession::Cancel(bool tell)
{
    if (over_) {
        return;
    }
    ready_.clear();
    End(tell);
}

void FileAddingSession::OnWake()
{
    if (over_) {
        if (!showingMessages_ && pool_->Idle()) {
            deleteLater();
        }
        return;
    }
    if (!takeTimer_.isActive()) {
        takeTimer_.start();
    }
}

void FileAddingSession::TakeResults()
{
    if (over_) {
        return;
    }
    if (!total_) {
        const std::optional<std::size_t> total = pool_->Total();
        if (total) {
            total_ = static_cast<int>(*total);
        }
    }
    std::vector<ProbedFile> files = pool_->TakeInOrder();
    for (ProbedFile& file : files) {
        ready_.push_back(std::move(file));
    }
    AppendSome();
}

void FileAddingSession::AppendSome()
{
    appendQueued_ = false;
    if (over_) {
        return;
    }
    CheckListView& list = parts_.list;
    if (!ready_.empty() && list.rowCount() > 0) {
        list.selectionModel()->select(list.model()->index(0, 0),
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    const int rowsBefore = list.rowCount();
    QElapsedTimer clock;
    clock.start();
    while (!ready_.empty() && clock.elapsed() < kAppendBudgetMs) {
        const ProbedFile file = std::move(ready_.front());
        ready_.pop_front();
        ++decided_;
        Decide(file);
    }
    if (list.rowCount() != rowsBefore) {
        list.OnItemChanged(CheckListView::kChangedState);
    }
    list.viewport()->update();
    ReportProgress();
    if (total_ && decided_ == *total_) {
        End(true);
        return;
    }
    if (!ready_.empty() && !appendQueued_) {
        // The rest after the event loop has had its turn.
        appendQueued_ = true;
        QTimer::singleShot(0, this, &FileAddingSession::AppendSome);
    }
}

void FileAddingSession::Decide(const ProbedFile& file)
{
    const AddDecision decision = decider_.Decide(file.key, file.probe.usable());
    if (decision == AddDecision::Refused) {
        refused_.push_back(QString::fromStdString(file.path) + QStringLiteral(": ") +
                           RefusalText(file.probe, parts_.texts));
        return;
    }
    if (decision == AddDecision::AlreadyInList) {
        return;
    }
    CheckListView& list = parts_.list;
    const int row = list.rowCount();
    const QString path = QString::fromStdString(file.path);
    list.InsertItem(row, FileNameOf(path));
    QTableWidgetItem* source = list.item(row, ColumnIndex(ListColumn::Source));
    source->setData(kKeyRole, QString::fromStdString(file.key.path));
    source->setData(kIdentityRole, QString::fromStdString(file.key.identity));
    SetRowSource(list, row, path, ListedDurationMs(file.probe.facts));
    const MediaRowTexts& cells = file.texts;
    const std::pair<ListColumn, const std::string*> texts[] = {
        {ListColumn::Format, &cells.format},       {ListColumn::Duration, &cells.duration},
        {ListColumn::FrameSize, &cells.size},      {ListColumn::Quality, &cells.videoBitRate},
        {ListColumn::FrameRate, &cells.frameRate}, {ListColumn::Status, &parts_.texts.statusReady},
        {ListColumn::Profile, &cells.profile}};
    for (const auto& [column, text] : texts) {
        list.SetItemText(row, ColumnIndex(column), Text(*text));
    }
    {
        // Each check would rescan the whole list for the header box; the
        // batch asks once at its end (see AppendSome).
        const QSignalBlocker blocker(list.model());
        list.SetCheck(row, true);
    }
}

void FileAddingSession::ReportProgress()
{
    emit progressed(decided_, total_.value_or(-1));
}

void FileAddingSession::End(bool tell)
{
    over_ = true;
    pool_->Cancel();
    parts_.list.viewport()->update();
    // The message boxes run their own event loops: wakes meanwhile must not
    // delete this session.
    showingMessages_ = true;
    const MainWindowTexts& texts = parts_.texts;
    if (tell && !refused_.isEmpty()) {
        const QString heading = refused_.size() == 1 ? Text(texts.refusedOne)
                                                     : Text(texts.refusedMany).arg(QLocale().toString(refused_.size()));
        ShowListMessage(&parts_.owner, heading, refused_, Text(texts.moreInDetails));
    }
    const bool cancelled = !total_ || decided_ < *total_;
    const int already = decider_.AlreadyInList();
    if (tell && !cancelled && already > 0) {
        ShowMessageBox(&parts_.owner, already == 1 ? Text(texts.oneAlreadyInList)
                                                   : Text(texts.manyAlreadyInList).arg(QLocale().toString(already)));
    }
    showingMessages_ = false;
    emit ended();
    if (pool_->Idle()) {
        deleteLater();
    }
}
