// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/JobSession.h"

#include <QLocale>

#include "config/LanguageTexts.h"
#include "config/StayAwakeWords.h"
#include "engine/core/JobSettings.h"
#include "platform/AppLocations.h"
#include "platform/FileSystemCalls.h"
#include "platform/FolderWriteTest.h"
#include "platform/MessageBoxes.h"
#include "platform/PowerActions.h"
#include "ui/adding/FileAdder.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FileList.h"
#include "ui/job/PowerCountdown.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/OutputPanel.h"

// dialog_ is declared before tick_, so it already exists when tick_ is given *dialog_; members are
// built in that order.
JobSession::JobSession(const JobWindowParts& parts, FileAdder& adder)
    : parts_(parts), adder_(adder), dialog_(std::make_unique<ProgressDialog>(&parts.owner)), tick_(parts, *dialog_)
{
    // Every progress report of the controller passes here. At the job's end it also releases the
    // awake lock, hands the end to the tick, gives the panel back its own choices and, after a
    // full disk, asks to go on.
    QObject::connect(&controller_, &ConversionController::updated, [this](const JobSnapshot& job, bool stopRequested) {
        // Before the tick ends the job, which may suspend the computer: our
        // own lock must not stand in the way.
        if (job.ended) {
            awake_.reset();
        }
        tick_.Update(job, stopRequested);
        if (job.ended) {
            // A resumed job had the panel show its own settings; after the end the panel shows the
            // user's choices again.
            parts_.panel.ShowOwnChoices();
        }
        // The question comes after the tick has shown the paused job's end.
        if (job.ended && job.pause == JobPause::DiskFull) {
            OfferResumeAfterFullDisk();
        }
    });
    // A Stop in the dialog only asks the controller; the job ends through later updates.
    QObject::connect(dialog_.get(), &ProgressDialog::stopRequested, &controller_, &ConversionController::RequestStop);
    tick_.SetNotifier(&notifier_);
    // The tick decides when to call this; the bool tells it whether the program is quitting.
    tick_.SetWhenDone([this](WhenDone action) { return ActWhenDone(action); });
}

JobSession::~JobSession() = default;

bool JobSession::AddingDone()
{
    // WaitUntilDone runs only while an adding is on; after the wait, a hidden owner means the
    // window was closed meanwhile.
    return !adder_.IsAdding() || (adder_.WaitUntilDone() && parts_.owner.isVisible());
}

std::optional<std::vector<int>> JobSession::JobRows() const
{
    if (parts_.files.IsEmpty()) {
        ShowMessageBox(&parts_.owner, Text(parts_.texts.addFilesFirst));
        return std::nullopt;
    }
    std::vector<int> rows = parts_.files.CheckedRows();
    if (rows.empty()) {
        ShowMessageBox(&parts_.owner, Text(parts_.texts.checkFilesFirst));
        return std::nullopt;
    }
    // kMaxJobFiles caps a job; the message gives the limit and the count, both formatted for the
    // user's locale.
    if (rows.size() > static_cast<std::size_t>(kMaxJobFiles)) {
        const QLocale locale;
        ShowMessageBox(&parts_.owner,
                       Text(parts_.texts.tooManyFiles)
                           .arg(locale.toString(kMaxJobFiles), locale.toString(static_cast<qulonglong>(rows.size()))));
        return std::nullopt;
    }
    return rows;
}

bool JobSession::CheckFolder(const std::string& folder) const
{
    // Existence is tested before writability, so a missing folder gets its own message rather than
    // the unwritable one.
    if (!FileSystem().exists(folder)) {
        ShowMessageBox(&parts_.owner, Text(parts_.texts.folderMissing));
        return false;
    }
    if (!CanCreateFileIn(folder)) {
        ShowMessageBox(&parts_.owner, Text(parts_.texts.folderUnwritable));
        return false;
    }
    return true;
}

bool JobSession::GoOnDespite(const std::optional<SpaceShortfall>& shortfall) const
{
    if (!shortfall) {
        return true;
    }
    // The needed size goes into %1 and the free space into %2, both as byte size text.
    const QString question = Text(parts_.texts.outputMayNotFit)
                                 .arg(QString::fromStdString(ByteSizeText(shortfall->neededBytes)),
                                      QString::fromStdString(ByteSizeText(shortfall->freeBytes)));
    return AskQuestion(&parts_.owner, question, Text(parts_.texts.convertAnyway));
}

JobSpaceFigures JobSession::SpaceFigures(const JobSettings& settings) const
{
    // The folder text is used as typed, with none of Convert's checks; an empty text gives
    // freeBytes 0, which means unknown.
    const std::string folder = parts_.panel.OutputFolderText().toStdString();
    JobSpaceFigures figures;
    figures.freeBytes = folder.empty() ? 0 : FileSystem().freeSpace(folder);
    const JobPreparation prepared = PrepareRows(parts_.files.CheckedRows(), folder, settings, figures.freeBytes);
    figures.files = static_cast<int>(prepared.job.files.size());
    figures.neededBytes = prepared.neededBytes;
    return figures;
}

JobPreparation JobSession::PrepareRows(const std::vector<int>& rows, const std::string& folder,
                                       const JobSettings& settings, std::uintmax_t freeBytes) const
{
    std::vector<ChosenFile> chosen;
    chosen.reserve(rows.size());
    for (int row : rows) {
        chosen.push_back(parts_.files.Chosen(row));
    }
    // A freeBytes of 0 goes to PrepareJob as no value, so an unknown free space makes no
    // shortfall; the existence test lets PrepareJob see which output names are already taken on
    // disk.
    return PrepareJob(chosen, folder, settings, freeBytes > 0 ? std::optional<std::uint64_t>(freeBytes) : std::nullopt,
                      [](const std::string& path) { return FileSystem().exists(path); });
}

void JobSession::Convert()
{
    // Each check below returns without writing anything; the job's record is written only once all
    // of them have passed.
    if (!AddingDone()) {
        return;
    }
    const std::optional<std::vector<int>> rows = JobRows();
    if (!rows) {
        return;
    }
    const std::string folder = parts_.panel.OutputFolderText().toStdString();
    if (folder.empty()) {
        ShowMessageBox(&parts_.owner, Text(parts_.texts.chooseOutputFolder));
        return;
    }
    // This comes before CheckFolder, which needs the folder to exist.
    parts_.panel.MakeOfferedFolder(folder);
    if (IsRefusedOutputFolder(folder) || !CheckFolder(folder)) {
        return;
    }
    // FrameSizeChoice shows the message for a size list without a selection.
    if (!parts_.panel.FrameSizeChoice()) {
        return;
    }
    const std::optional<JobSettings> settings = ParsePanelTexts(parts_.panel.ChoiceTexts());
    if (!settings) {
        return;
    }
    // The volume of the folder itself, wherever it is mounted; 0: unknown.
    JobPreparation prepared = PrepareRows(*rows, folder, *settings, FileSystem().freeSpace(folder));
    // A file name without an extension starts no job.
    if (!prepared.unnamed.empty() || !GoOnDespite(prepared.shortfall)) {
        return;
    }
    TranscodeJob job = std::move(prepared.job);
    // The folder is remembered only for a job that passed every check.
    parts_.panel.RememberFolder(QString::fromStdString(folder));
    // The record is written before the job starts, so a process that dies during the job leaves it
    // behind for OfferInterruptedJob.
    JobRecording recording = RecordNewJob(job, UserJobStateFolder());
    StartJob(std::move(job), std::move(recording), *rows);
}

void JobSession::Resume(InterruptedJob interrupted, const QStringList& paths)
{
    // The usual adding takes the paths; AddingDone then waits until the rows are in.
    adder_.AddDropped(paths);
    // A window closed meanwhile leaves the record for the next start.
    if (!AddingDone()) {
        return;
    }
    ResumeListedRows(std::move(interrupted));
}

void JobSession::ResumeListedRows(InterruptedJob interrupted)
{
    const std::vector<RecordedFile>& recorded = interrupted.record.files;
    QStringList paths;
    for (const RecordedFile& file : recorded) {
        paths.push_back(QString::fromStdString(file.file.inPath));
    }
    // Files of one path take that path's rows in order.
    const std::vector<int> rowOfRecord = parts_.files.RowsOf(paths);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const FileResult& result = recorded[i].result;
        // Only final results are shown; files in any other state are left for the job to convert.
        if (rowOfRecord[i] >= 0 && (result.status == FileStatus::Converted || result.status == FileStatus::Failed)) {
            tick_.ShowResultInRow(rowOfRecord[i], result);
        }
    }
    // A file whose row did not come back (its source is gone) stays in the
    // record as it was and is not converted.
    const RecordFilter hasRow = [&rowOfRecord](int index) { return rowOfRecord[static_cast<std::size_t>(index)] >= 0; };
    // ContinueRecord is called here only to see whether work remains: if every remaining file lost
    // its row, the job has nothing to do and its record is forgotten.
    if (ContinueRecord(interrupted.record, hasRow).job.files.empty()) {
        ForgetJob(std::move(interrupted));
        return;
    }
    ResumedJob resumed = ResumeJob(std::move(interrupted), hasRow);
    // The job runs with the settings it was started with: the panel says so.
    parts_.panel.ShowJobSettings(resumed.job.settings);
    std::vector<int> rows;
    // recordIndex gives each job file's index in the record, so rows[i] is the list row of job
    // file i; each row is checked so that the list matches the job.
    for (const int index : resumed.recordIndex) {
        rows.push_back(rowOfRecord[static_cast<std::size_t>(index)]);
        parts_.files.SetChecked(rows.back(), true);
    }
    StartJob(std::move(resumed.job), std::move(resumed.recording), std::move(rows));
}

void JobSession::StartJob(TranscodeJob job, JobRecording recording, std::vector<int> rows)
{
    // The lengths follow the job's file order, the same order as rows.
    std::vector<double> lengths;
    for (const JobFile& file : job.files) {
        lengths.push_back(file.endSeconds);
    }
    // A stopped job may still be closing its last file: the runner waits
    // for it before it starts this one.
    awake_.emplace(
        ConvertingText(static_cast<int>(job.files.size()), parts_.texts.convertingOne, parts_.texts.convertingMany));
    // When no one holds the awake lock for this job, the dialog says that the computer may sleep.
    dialog_->SetMaySleep(awake_->Holder() == AwakeHolder::Nobody);
    controller_.Start(std::move(job), std::move(recording.listener));
    tick_.Start(std::move(rows), std::move(lengths));
    // When the dialog is already open, its running DoModal loop serves the new job too; no second
    // loop is started.
    if (!dialog_->isVisible()) {
        dialog_->DoModal();
    }
}

void JobSession::StopToQuit()
{
    // The stop is marked as a keep before it is asked for, so the controller already knows when
    // the stop comes.
    KeepJobForResume();
    controller_.RequestStop();
    // OnStop ends the dialog's loop.
    if (dialog_->isVisible()) {
        dialog_->OnStop();
    }
}

void JobSession::KeepJobForResume()
{
    controller_.KeepWorkOnStop();
}

void JobSession::OfferResumeAfterFullDisk()
{
    // Cancelled, the record stays: the job is offered again at the next start.
    if (!AskQuestion(&parts_.owner, Text(parts_.texts.diskFullPaused), Text(parts_.texts.resumeButton))) {
        return;
    }
    // The record is read again from the job state folder; it is the paused job's record.
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(UserJobStateFolder());
    if (interrupted) {
        ResumeListedRows(std::move(*interrupted));
    }
}

bool JobSession::ActWhenDone(WhenDone action)
{
    const MainWindowTexts& texts = parts_.texts;
    // Only Quit and a PowerOff whose request succeeded return true.
    switch (action) {
    case WhenDone::Nothing:
        return false;
    case WhenDone::Quit:
        parts_.owner.close();
        return true;
    case WhenDone::Suspend:
        // With a cancelled countdown the && stops at once: nothing is requested and no warning
        // shows. The warning comes only when the time ran out and the request failed.
        if (CountDown(&parts_.owner, Text(texts.suspendNotice), powerNoticeSeconds_) &&
            !RequestPowerAction(PowerAction::Suspend)) {
            ShowMessageBox(&parts_.owner, Text(texts.suspendFailed), MessageIcon::Warning);
        }
        // The results wait for the user's return.
        return false;
    case WhenDone::PowerOff:
        if (!CountDown(&parts_.owner, Text(texts.powerOffNotice), powerNoticeSeconds_)) {
            return false;
        }
        if (!RequestPowerAction(PowerAction::PowerOff)) {
            ShowMessageBox(&parts_.owner, Text(texts.powerOffFailed), MessageIcon::Warning);
            return false;
        }
        // Leaving as the window's close does (settings saved) before the
        // system ends the program.
        parts_.owner.close();
        return true;
    }
    // Reached only for a value outside WhenDone's four.
    return false;
}
