/*
 * Polls the shared conversion context on a timer and mirrors it into the progress dialog and the
 * main window's file list. Start stores the list rows of the job in job order, so job index i
 * lives at list row jobRows_[i], and resets the count of converted files. Each Tick reads the
 * worker's index and percent, writes the two lines and bars, and writes the result of the file
 * just passed into its row. EndJob runs when the index reaches the total, or once the worker has
 * ended early or after a stop. It stops the timer, closes the dialog, writes every row's result
 * and reports the failures.
 */
#include "ProgressTick.h"

#include <algorithm>

#include <QProgressBar>
#include <QStringList>

#include "AVConvertContext.h"
#include "CAVConvertDlg.h"
#include "CCheckListCtrl.h"
#include "CLabel.h"
#include "CVireoConverterDlg.h"
#include "FailureText.h"
#include "MessageBoxes.h"
#include "ShellCalls.h"
#include "TranscodeWorker.h"

namespace {

// The file list's column for each file's result.
constexpr int kStatusColumn = 6;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ProgressTick::ProgressTick(CVireoConverterDlg& window, CAVConvertDlg& dialog)
    : window_(window), dialog_(dialog), workerRunning_(IsTranscodeWorkerRunning)
{
    // The timer starts only in Start, so no tick runs before the job rows are stored.
    timer_.setInterval(kPeriodMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void ProgressTick::Start(std::vector<int> jobRows)
{
    jobRows_ = std::move(jobRows);
    done_ = 0;
    timer_.start();
}

void ProgressTick::KillTimer()
{
    timer_.stop();
}

QString ProgressTick::StatusText(int jobIndex) const
{
    return window_.FileList().GetItemText(jobRows_[static_cast<std::size_t>(jobIndex)], kStatusColumn);
}

void ProgressTick::SetStatus(int jobIndex, const std::string& text)
{
    window_.FileList().SetItemText(jobRows_[static_cast<std::size_t>(jobIndex)], kStatusColumn, Text(text));
}

void ProgressTick::Tick()
{
    AVConvertContext& context = GetAVConvertContext();
    const MainWindowTexts& texts = window_.Texts();
    CCheckListCtrl& list = window_.FileList();
    // Asked before the index is read: once the worker has ended, the index
    // read after it is final.
    const bool workerEnded = !workerRunning_();
    const int index = context.current_index.load();
    const int percent = context.progress_percent.load();
    const int total = context.display_count;

    // Bounds the index by the file count and the stored rows before it is used to index jobRows_.
    const bool inJob = index >= 0 && index < context.file_count && index < static_cast<int>(jobRows_.size());
    const QString currentFile = inJob ? list.GetItemText(jobRows_[static_cast<std::size_t>(index)], 0) : QString();
    // The file line changes only while the percent is valid and the index is below the total.
    if (percent >= 0 && index < total) {
        dialog_.FileLine().setText(currentFile + QStringLiteral("   ") + QString::number(percent) +
                                   QStringLiteral("% ") + Text(texts.wjwc));
    }
    dialog_.JobLine().setText(QString::number(done_) + QLatin1Char(' ') + Text(texts.wjwczg) + QLatin1Char(' ') +
                              QString::number(total) + QLatin1Char(' ') + Text(texts.wj1));
    // With 3 of 4 done the bar shows 75; a total of 0 shows 0 instead of dividing by zero.
    dialog_.JobBar().setValue(total > 0 ? done_ * 100 / total : 0);
    if (percent >= 0 && percent <= 100) {
        dialog_.FileBar().setValue(percent);
    }

    // After a stop the dialog goes at once, and the ticks go on until the
    // worker has closed the stopped file, so its row can say so.
    if (context.stop_requested.load()) {
        if (dialog_.isVisible()) {
            dialog_.OnClose();
        }
        if (workerEnded) {
            EndJob(false);
        }
        return;
    }

    // Moving to index n means file n - 1 is finished; done_ becomes n only if it converted, so at
    // index 3 with file 2 converted, done_ is 3.
    if (index > 0 && index - 1 < static_cast<int>(jobRows_.size())) {
        const int previous = index - 1;
        if (GetFileStatus(context, previous) == FileStatus::Converted) {
            done_ = index;
        }
        ShowResult(previous);
    }

    // An index equal to the total means every file has been passed.
    if (index == total) {
        EndJob(true);
        return;
    }
    // A failure that ends the job early leaves the index short of the total;
    // without this the dialog would wait for the user to close it.
    if (workerEnded && !context.stop_requested.load()) {
        EndJob(false);
        return;
    }
    // A failure of the current file is shown at once.
    if (index >= 0 && index < total && GetFileStatus(context, index) == FileStatus::Failed) {
        ShowResult(index);
    }
}

void ProgressTick::ShowResult(int jobIndex)
{
    const AVConvertContext& context = GetAVConvertContext();
    const MainWindowTexts& texts = window_.Texts();
    CCheckListCtrl& list = window_.FileList();
    const int row = jobRows_[static_cast<std::size_t>(jobIndex)];
    switch (GetFileStatus(context, jobIndex)) {
    case FileStatus::Converted:
        SetStatus(jobIndex, texts.wc);
        // Unchecking a converted row leaves it out of another run.
        list.SetCheck(row, false);
        break;
    case FileStatus::Failed:
        SetStatus(jobIndex, texts.sb);
        if (QTableWidgetItem* cell = list.item(row, kStatusColumn)) {
            cell->setToolTip(FailureText(context.failures[static_cast<std::size_t>(jobIndex)], texts));
        }
        break;
    case FileStatus::Stopped:
        // Its partial output is kept; the row stays checked for another try.
        SetStatus(jobIndex, texts.tzl);
        break;
    case FileStatus::Pending:
        break;
    }
}

void ProgressTick::EndJob(bool finished)
{
    const AVConvertContext& context = GetAVConvertContext();
    const MainWindowTexts& texts = window_.Texts();
    // Clamping to the stored rows keeps the indexing into jobRows_ in range.
    const int total = std::min(context.display_count, static_cast<int>(jobRows_.size()));
    KillTimer();
    if (dialog_.isVisible()) {
        dialog_.OnClose();
    }
    QStringList failures;
    for (int i = 0; i < total; ++i) {
        ShowResult(i);
        if (GetFileStatus(context, i) == FileStatus::Failed) {
            failures << window_.FileList().GetItemText(jobRows_[static_cast<std::size_t>(i)], 0) +
                            QStringLiteral(": ") + FailureText(context.failures[static_cast<std::size_t>(i)], texts);
        }
    }
    if (!failures.isEmpty()) {
        // The language file's own message where only the last file failed.
        const bool onlyTheLast = failures.size() == 1 && GetFileStatus(context, total - 1) == FileStatus::Failed;
        const QString heading = onlyTheLast ? Text(texts.hbsb)
                                            : Text(texts.sbgs).arg(failures.size()).arg(total);
        ShowMessageBox(&window_, heading + QStringLiteral("\n\n") + failures.join(QLatin1Char('\n')));
        if (onlyTheLast) {
            // Returning here skips opening the output folder.
            return;
        }
    }
    // The folder opens only for a finished job with the main window's open-folder setting on.
    if (finished && window_.OpenFolderWhenDone()) {
        OpenFolderOrWarn(&window_, window_.Panel().OutputFolderText());
    }
}
