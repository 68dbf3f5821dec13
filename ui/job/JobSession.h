// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window's job, start to end: the Convert button (the list and
// the output folder checked, the checked rows made one job), the resume of
// an interrupted job, and what runs while a job does: the progress dialog,
// the conversion controller, the progress tick that shows it, the desktop
// notice of its end, the dialog's "When done" choice and the lock that
// keeps the computer awake. A job
// starts once any adding in progress has ended.

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "engine/job/JobPreparation.h"
#include "engine/job/JobResume.h"
#include "engine/job/TranscodeJob.h"
#include "platform/SleepInhibitor.h"
#include "ui/job/ConversionController.h"
#include "ui/job/DesktopNotifier.h"
#include "ui/job/JobSpaceFigures.h"
#include "ui/job/JobWindowParts.h"
#include "ui/job/ProgressTick.h"
#include "ui/job/WhenDone.h"

class FileAdder;
class ProgressDialog;

class JobSession {
public:
    JobSession(const JobWindowParts& parts, FileAdder& adder);
    ~JobSession();
    JobSession(const JobSession&) = delete;
    JobSession& operator=(const JobSession&) = delete;

    // The Convert button: once the adding has ended, the checked rows as one
    // job.
    void Convert();
    // Goes on with a job whose process died: its files (`paths`) are added
    // to the list through the usual adding; once they are in, the rows are
    // found by path, the files it had finished show their results, the
    // others are converted with the job's own settings.
    void Resume(InterruptedJob interrupted, const QStringList& paths);

    // The session is ending: the job in work (if any) is stopped by its
    // end, not by the user: the file in work stays as its pieces and the
    // record stays, to be resumed next start.
    void KeepJobForResume();
    // The main window's close box during a job: as at the session's end,
    // the job in work is kept to be resumed; it stops and the dialog goes.
    void StopToQuit();

    // What the check before a job would weigh, with `settings`; asks
    // nothing and shows no message.
    JobSpaceFigures SpaceFigures(const JobSettings& settings) const;

    // The notice before suspending or powering off, in seconds.
    static constexpr int kPowerNoticeSeconds = 60;
    void SetPowerNoticeSeconds(int seconds) { powerNoticeSeconds_ = seconds; }

    ProgressDialog& Dialog() const { return *dialog_; }
    ProgressTick& Tick() { return tick_; }
    ConversionController& Controller() { return controller_; }

private:
    // The one wait before a job starts: any adding in progress has ended or
    // been cancelled, the window staying live meanwhile. False when another
    // wait is already on (a second Convert click) or the window has closed.
    bool AddingDone();
    // Steps before anything is written; the list rows of the job, or nothing
    // after the check's message.
    std::optional<std::vector<int>> JobRows() const;
    bool CheckFolder(const std::string& folder) const;
    // Outputs that may not fit on the folder's disk: true when the user goes
    // on anyway (or they fit).
    bool GoOnDespite(const std::optional<SpaceShortfall>& shortfall) const;
    // The job paused because the output disk filled: once the user has made
    // room, it goes on from the pieces of its file in work.
    void OfferResumeAfterFullDisk();
    // The job of the rows, as the engine prepares it: unique output names, the
    // rows' lengths, the space its outputs may need against `freeBytes`, the
    // folder's disk's free space (0: unknown, not checked).
    JobPreparation PrepareRows(const std::vector<int>& rows, const std::string& folder, const JobSettings& settings,
                               std::uintmax_t freeBytes) const;
    // The interrupted job over the rows now in the list.
    void ResumeListedRows(InterruptedJob interrupted);

    void StartJob(TranscodeJob job, JobRecording recording, std::vector<int> rows);
    // The dialog's "When done" choice for a job that ran to its end; true
    // when the program is quitting.
    bool ActWhenDone(WhenDone action);

    JobWindowParts parts_;
    FileAdder& adder_;
    // The main window's child; goes after the tick that writes it.
    std::unique_ptr<ProgressDialog> dialog_;
    ProgressTick tick_;
    ConversionController controller_;
    DBusDesktopNotifier notifier_;
    // Keeps the computer awake from the job's start until its thread has
    // ended (after a stop too: the stopped file is still being closed).
    std::optional<SleepInhibitor> awake_;
    int powerNoticeSeconds_ = kPowerNoticeSeconds;
};
