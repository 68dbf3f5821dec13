// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/ProgressTick.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QProgressBar>
#include <QStringList>

#include "config/LanguageTexts.h"
#include "config/ReasonWords.h"
#include "controls/FlashLabel.h"
#include "engine/job/JobPercent.h"
#include "engine/job/TimeLeftText.h"
#include "engine/list/TimeText.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellCalls.h"
#include "ui/adding/ListMessage.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FailureText.h"
#include "ui/filelist/FileList.h"
#include "ui/job/DesktopNotifier.h"
#include "ui/job/JobEndNotice.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/OutputPanel.h"

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The defaults are the steady clock and whether any of the program's windows has the focus;
// SetClock and SetWindowActive replace them.
ProgressTick::ProgressTick(const JobWindowParts& parts, ProgressDialog& dialog)
    : parts_(parts),
      dialog_(dialog),
      clock_(SteadySeconds),
      windowActive_([] { return QApplication::activeWindow() != nullptr; })
{
}

// Resets every piece of per-job state, so one ProgressTick serves job after job; the time-left
// lines are emptied until the estimator has something to say.
void ProgressTick::Start(std::vector<int> jobRows, std::vector<double> lengths)
{
    jobRows_ = std::move(jobRows);
    done_ = 0;
    shown_ = 0;
    active_ = true;
    inWork_ = -1;
    inWorkBefore_.clear();
    // Copied before the move below, which leaves lengths empty; the job bar needs its own copy in
    // lengths_.
    lengths_ = lengths;
    timeLeft_.emplace(std::move(lengths));
    // The base for the elapsed time given to the estimator on each update and for the job's
    // duration in the desktop notice.
    startedAt_ = clock_();
    dialog_.FileTimeLeft().clear();
    dialog_.JobTimeLeft().clear();
}

void ProgressTick::SetNotifier(DesktopNotifier* notifier)
{
    // Drops the click connection of any earlier notifier, so a click on its notices no longer
    // brings the window forward; nothing happens when there was none.
    QObject::disconnect(notifierClick_);
    notifier_ = notifier;
    if (notifier_ != nullptr) {
        // With the main window as context object, the connection also ends when that window is
        // destroyed.
        notifierClick_ =
            QObject::connect(notifier_, &DesktopNotifier::activated, &parts_.owner, [this] { BringWindowForward(); });
    }
}

void ProgressTick::BringWindowForward()
{
    QWidget& window = parts_.owner;
    // Clearing only the minimised flag keeps a maximised state; show, raise and activateWindow
    // then bring the window in front.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void ProgressTick::ShowTimeLeft(const JobSnapshot& job, int total)
{
    const MainWindowTexts& texts = parts_.texts;
    std::optional<TimeLeft> left;
    if (timeLeft_) {
        // The estimator is fed on every update, even when nothing will be shown, with the elapsed
        // seconds, the file in work and the seconds done in it and in the job.
        left = timeLeft_->Add(clock_() - startedAt_, job.currentIndex, job.fileDoneSeconds, job.jobDoneSeconds);
    }
    // Without an estimate, after the end, or with no file in work (index -1, or index equal to
    // total once every file has had its turn), both lines are emptied rather than left stale.
    if (!left || job.ended || job.currentIndex < 0 || job.currentIndex >= total) {
        dialog_.FileTimeLeft().clear();
        dialog_.JobTimeLeft().clear();
        return;
    }
    const TimeLeftWords words{texts.timeLeft, texts.hoursLeft, texts.minutesLeft, texts.secondsLeft};
    dialog_.FileTimeLeft().setText(Text(TimeLeftText(left->fileSeconds, words)));
    dialog_.JobTimeLeft().setText(Text(TimeLeftText(left->jobSeconds, words)));
}

void ProgressTick::SetStatus(int row, const std::string& text)
{
    parts_.files.SetStatus(row, Text(text));
}

void ProgressTick::Update(const JobSnapshot& job, bool stopRequested)
{
    if (!active_) {
        return;
    }
    const MainWindowTexts& texts = parts_.texts;
    // total is the smaller of the row count and the snapshot's file count, so each index below it
    // is valid in both vectors; index is capped at total, e.g. 3 files and currentIndex 5 give
    // index 3.
    const int total = std::min(static_cast<int>(jobRows_.size()), static_cast<int>(job.files.size()));
    const int index = std::min(job.currentIndex, total);

    const QString currentFile =
        index >= 0 && index < total ? parts_.files.Path(jobRows_[static_cast<std::size_t>(index)]) : QString();
    // Once index reaches total the file line keeps its last text; otherwise it reads path, three
    // spaces, percent, "% " and the language's word, e.g. path + "   42% " + fileDone.
    if (index < total) {
        dialog_.FileLine().setText(currentFile + QStringLiteral("   ") + QString::number(job.percent) +
                                   QStringLiteral("% ") + Text(texts.fileDone));
    }
    // The job line and the rows below come from this one snapshot, so a row
    // never says Converted while the line does not count it yet.
    done_ = static_cast<int>(std::count_if(job.files.begin(), job.files.end(), [](const FileResult& file) {
        return file.status == FileStatus::Converted;
    }));
    // Reads as count, join word, total, end word, e.g. "3 <jobCountJoin> 10 <jobCountEnd>".
    dialog_.JobLine().setText(QString::number(done_) + QLatin1Char(' ') + Text(texts.jobCountJoin) + QLatin1Char(' ') +
                              QString::number(total) + QLatin1Char(' ') + Text(texts.jobCountEnd));
    // The job bar's percent comes from the files' lengths, the file index and the seconds and
    // percent done in the current file.
    dialog_.JobBar().setValue(JobPercentDone(lengths_, total, index, job.fileDoneSeconds, job.percent));
    // The file bar is held within 0..100, e.g. 105 shows as 100 and -1 as 0.
    dialog_.FileBar().setValue(std::clamp(job.percent, 0, 100));
    ShowTimeLeft(job, total);
    MarkInWork(job, index, total);

    // Files before the one in work are done: their rows get their results
    // once.
    for (; shown_ < index; ++shown_) {
        ShowResult(shown_, job.files[static_cast<std::size_t>(shown_)]);
    }
    // The current file's row gets its result as soon as its status leaves Pending, possibly on
    // several updates, because shown_ does not pass it until index does.
    if (index >= 0 && index < total && job.files[static_cast<std::size_t>(index)].status != FileStatus::Pending) {
        ShowResult(index, job.files[static_cast<std::size_t>(index)]);
    }
    // After a stop the dialog goes at once; the updates go on until the job
    // has closed the stopped file, so its row can say so.
    if (stopRequested && dialog_.isVisible()) {
        dialog_.OnClose();
    }
    if (job.ended) {
        // finished needs no stop and index equal to total, e.g. 4 files with currentIndex 4; a job
        // that ended without a stop before its last file counts as neither finished nor stopped.
        EndJob(job, !stopRequested && index == total, stopRequested);
    }
}

void ProgressTick::MarkInWork(const JobSnapshot& job, int index, int total)
{
    const bool working = index >= 0 && index < total && !job.ended &&
                         job.files[static_cast<std::size_t>(index)].status == FileStatus::Pending;
    // The index check keeps a second update on the same file from saving "Converting" itself as
    // the row's earlier status.
    if (!working || index == inWork_) {
        return;
    }
    const int row = jobRows_[static_cast<std::size_t>(index)];
    inWork_ = index;
    // Saved before the overwrite so ShowResult can put it back if the job leaves this file
    // Pending.
    inWorkBefore_ = parts_.files.Status(row);
    SetStatus(row, parts_.texts.statusConverting);
    // An earlier job's explanation and mark are not this run's.
    parts_.files.SetStatusNote(row, QString(), false);
}

void ProgressTick::ShowResult(int jobIndex, const FileResult& result)
{
    // Only the marked file that ended still Pending gets its saved status back; other Pending
    // files reach ShowResultInRow, which leaves their rows as they are.
    if (jobIndex == inWork_ && result.status == FileStatus::Pending) {
        parts_.files.SetStatus(jobRows_[static_cast<std::size_t>(jobIndex)], inWorkBefore_);
        inWork_ = -1;
        return;
    }
    ShowResultInRow(jobRows_[static_cast<std::size_t>(jobIndex)], result);
}

void ProgressTick::ShowResultInRow(int row, const FileResult& result)
{
    const MainWindowTexts& texts = parts_.texts;
    // The status cell's tooltip explains the status; an earlier job's goes.
    // A file that converted but lost something on the way carries a mark.
    QString tip;
    bool warned = false;
    switch (result.status) {
    case FileStatus::Converted:
        SetStatus(row, texts.statusConverted);
        // A converted row loses its check, while a stopped row keeps it.
        parts_.files.SetChecked(row, false);
        {
            const QString warnings = WarningsText(result.warnings, texts, QStringLiteral("\n"));
            warned = !warnings.isEmpty();
            QStringList lines;
            // Zero means the file was converted from its start, so no resume line.
            if (result.resumedAtSeconds > 0.0) {
                lines << Text(texts.resumedAt).arg(Text(FormatClockText(result.resumedAtSeconds, true)));
            }
            lines << CopiedToolTipLine(result.copied, texts) << warnings;
            // Empty parts are dropped so the join leaves no blank lines, e.g. no resume, no copy
            // and one warning give just that warning.
            lines.removeAll(QString());
            tip = lines.join(QLatin1Char('\n'));
            break;
        }
    case FileStatus::Failed:
        SetStatus(row, texts.statusFailed);
        tip = FailureToolTip(result.failure, texts);
        break;
    case FileStatus::Stopped:
        // Its partial output is kept; the row stays checked for another try.
        SetStatus(row, texts.statusStopped);
        tip = Text(texts.stoppedAt).arg(QString::number(result.stoppedPercent), Text(result.outPath));
        if (result.copied.told()) {
            tip += QLatin1Char('\n') + CopiedToolTipLine(result.copied, texts);
        }
        break;
    case FileStatus::Pending:
        return;
    }
    // Every result replaces the tip; only a converted file with warnings gets the mark, so failed
    // and stopped rows lose an earlier one.
    parts_.files.SetStatusNote(row, tip, warned);
}

void ProgressTick::EndJob(const JobSnapshot& job, bool finished, bool stopped)
{
    const MainWindowTexts& texts = parts_.texts;
    const int total = std::min(static_cast<int>(jobRows_.size()), static_cast<int>(job.files.size()));
    // Cleared first so any later Update returns at once.
    active_ = false;
    // Asked before the dialog goes, which has the focus while the user looks.
    const bool windowActive = windowActive_();
    // The choice is read while the dialog still exists; a job that did not finish turns any choice
    // into Nothing.
    const WhenDone action = ActionAtJobEnd(dialog_.WhenDoneChoice(), finished);
    if (dialog_.isVisible()) {
        dialog_.OnClose();
    }
    // Rows the updates had not reached get their results now; a file still Pending in work gets
    // its earlier status back.
    for (; shown_ < total; ++shown_) {
        ShowResult(shown_, job.files[static_cast<std::size_t>(shown_)]);
    }
    QStringList failures;
    QStringList warned;
    int copied = 0;
    for (int i = 0; i < total; ++i) {
        const FileResult& result = job.files[static_cast<std::size_t>(i)];
        const QString path = parts_.files.Path(jobRows_[static_cast<std::size_t>(i)]);
        if (result.status == FileStatus::Failed) {
            failures << path + QStringLiteral(": ") + FailureText(result.failure, texts);
        } else if (result.status == FileStatus::Converted && result.warnings.any()) {
            warned << path + QStringLiteral(": ") + WarningsText(result.warnings, texts, QStringLiteral("; "));
        }
        // Only converted files count as copied, whatever the other statuses say.
        if (result.status == FileStatus::Converted && result.copied.any()) {
            ++copied;
        }
    }
    // Before the message below, which waits for the user.
    if (notifier_ != nullptr) {
        // done_ is the converted count from the last update; the notice is left to JobEndNotice to
        // choose or skip.
        const JobEnd end{clock_() - startedAt_, windowActive, stopped, done_, static_cast<int>(failures.size())};
        if (const std::optional<DesktopNotice> notice = JobEndNotice(end, texts)) {
            notifier_->Notify(*notice);
        }
    }
    // Before the messages below, which would wait for a user who is away.
    if (whenDone_ && whenDone_(action)) {
        return;
    }
    // The language file's own message where only the last file failed.
    const bool onlyTheLast = failures.size() == 1 && total > 0 &&
                             job.files[static_cast<std::size_t>(total - 1)].status == FileStatus::Failed;
    const QString failedHeading =
        onlyTheLast ? Text(texts.lastFileFailed) : Text(texts.filesFailed).arg(failures.size()).arg(total);
    const QString warnedHeading =
        warned.size() == 1 ? Text(texts.warnedOne) : Text(texts.warnedMany).arg(warned.size());
    // Copies are no reason for a message; where one is shown, it ends with
    // how many files were copied rather than encoded.
    const QString copiedCount =
        copied == 0 ? QString() : (copied == 1 ? Text(texts.copiedOne) : Text(texts.copiedMany).arg(copied));
    ShowListMessage(&parts_.owner, {{failedHeading, failures}, {warnedHeading, warned}}, Text(texts.moreInDetails),
                    copiedCount);
    // After the last file's own message the output folder is not opened.
    if (onlyTheLast) {
        return;
    }
    // Only a finished job opens the folder, and only with the dialog's box ticked.
    if (finished && dialog_.OpenFolderWhenDone()) {
        OpenFolderOrWarn(&parts_.owner, parts_.panel.OutputFolderText(), FolderWarnings(parts_.texts));
    }
}
