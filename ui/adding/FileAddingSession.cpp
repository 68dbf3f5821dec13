// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/adding/FileAddingSession.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <utility>

#include "config/LanguageTexts.h"
#include "engine/job/JobPreparation.h"
#include "platform/MessageBoxes.h"
#include "platform/TemplateDialog.h"
#include "ui/adding/ListMessage.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FailureText.h"
#include "ui/filelist/FileList.h"

namespace {

// Rows are appended for at most this long before the event loop gets a
// turn, far below the 50 ms a user notices.
constexpr qint64 kAppendBudgetMs = 8;
// A row shows at most this long after its file and those before it are
// probed.
constexpr int kTakeIntervalMs = 50;
// Each path becomes a UTF-8 std::string, in the same order.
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

// The decider starts with the keys already in the list, so files that are already listed are
// recognised.
FileAddingSession::FileAddingSession(const ListWindowParts& parts, const QStringList& given, ProbeFunction probe,
                                     ListFunction list)
    : QObject(&parts.owner), parts_(parts), decider_(parts.files.Keys())
{
    // The timer is single-shot, and OnWake starts it only when it is not running, so every wake
    // within 50 ms leads to one TakeResults.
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
    // A second Cancel, or a Cancel after the end, does nothing. Dropping the undecided results
    // means no further rows are appended.
    if (over_) {
        return;
    }
    ready_.clear();
    End(tell);
}

void FileAddingSession::OnWake()
{
    if (over_) {
        // After the end, wakes from returning workers are only used to find when the pool is idle,
        // so the session can be deleted. Deletion is held off while End's message boxes run their
        // own event loops.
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
    // The total is known only once the given folders have been listed; after that it is read no
    // more.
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
    if (!ready_.empty()) {
        parts_.files.DeselectFirstRow();
    }
    {
        const FileList::Appending appending(parts_.files);
        QElapsedTimer clock;
        clock.start();
        // The clock starts at zero, so each call decides at least one ready file. A full 8 ms
        // budget leaves the rest for the zero timer below.
        while (!ready_.empty() && clock.elapsed() < kAppendBudgetMs) {
            const ProbedFile file = std::move(ready_.front());
            ready_.pop_front();
            // Refused and already-listed files count too, so decided_ can reach total_.
            ++decided_;
            Decide(file);
        }
    }
    ReportProgress();
    // The adding ends on its own only when the total is known, for example when 5 of 5 files are
    // decided; while folders are still being listed it cannot end here.
    if (total_ && decided_ == *total_) {
        End(true);
        return;
    }
    // appendQueued_ allows only one pending zero-timer call, and AppendSome clears it on entry.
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
        // Each refused file gets one message line, such as "/videos/a.avi: " followed by the
        // probe's reason.
        refused_.push_back(QString::fromStdString(file.path) + QStringLiteral(": ") +
                           RefusalText(file.probe, parts_.texts));
        return;
    }
    if (decision == AddDecision::AlreadyInList) {
        // Already-listed files were counted by the decider, which End reads for its message.
        return;
    }
    const ChosenFile chosen = ChosenFileOf(file.path, file.probe.facts);
    ListedFile listed;
    listed.path = QString::fromStdString(file.path);
    listed.durationMs = chosen.durationMs;
    listed.key = file.key;
    listed.texts = file.texts;
    listed.status = Text(parts_.texts.statusReady);
    listed.videoBitRate = chosen.videoBitRate;
    listed.hasAudio = chosen.hasAudio;
    listed.audioBitRate = chosen.audioBitRate;
    parts_.files.AppendRow(listed);
}

void FileAddingSession::ReportProgress()
{
    // -1 while the total is unknown, which the status line shows as the started text.
    emit progressed(decided_, total_.value_or(-1));
}

void FileAddingSession::End(bool tell)
{
    // over_ is set first, so later wakes, takes, appends and cancels ignore this session.
    over_ = true;
    pool_->Cancel();
    parts_.files.Repaint();
    // The message boxes run their own event loops: wakes meanwhile must not
    // delete this session.
    showingMessages_ = true;
    const MainWindowTexts& texts = parts_.texts;
    if (tell && !refused_.isEmpty()) {
        const QString heading = refused_.size() == 1 ? Text(texts.refusedOne)
                                                     : Text(texts.refusedMany).arg(QLocale().toString(refused_.size()));
        ShowListMessage(&parts_.owner, heading, refused_, Text(texts.moreInDetails));
    }
    // The adding counts as cancelled when the total was never known or not every file was decided.
    // The already-in-list message is shown only for a complete adding, while refused files are
    // named even after a cancel with tell.
    const bool cancelled = !total_ || decided_ < *total_;
    const int already = decider_.AlreadyInList();
    if (tell && !cancelled && already > 0) {
        ShowMessageBox(&parts_.owner, already == 1 ? Text(texts.oneAlreadyInList)
                                                   : Text(texts.manyAlreadyInList).arg(QLocale().toString(already)));
    }
    showingMessages_ = false;
    // ended comes after the messages, so FileAdder starts the next batch only once they are
    // closed.
    emit ended();
    // When workers are still running, deletion waits for a later wake in OnWake.
    if (pool_->Idle()) {
        deleteLater();
    }
}
