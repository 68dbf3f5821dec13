// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The Convert button: checks the list and the output folder, makes the checked rows
// one job, starts it and runs the progress dialog until the job is over or
// stopped.

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ConversionController.h"
#include "DesktopNotifier.h"
#include "ProgressTick.h"
#include "engine/job/JobPreparation.h"
#include "engine/job/JobResume.h"
#include "engine/job/TranscodeJob.h"

#include "JobWindowParts.h"
#include "SleepInhibitor.h"

class ProgressDialog;

// The space check's figures (PrepareJob, engine/job/JobPreparation.h) for
// the checked rows as they are: what the job would need on the output
// folder's disk, and its free space (0 when unknown).
struct JobSpaceFigures {
    int files = 0;
    std::uint64_t neededBytes = 0;
    std::uint64_t freeBytes = 0;
};

class JobStarter {
public:
    JobStarter(const JobWindowParts& parts, ProgressDialog& dialog);

    void Convert();
    // Goes on with a job whose process died: the rows of its files are in
    // the list (found by path); the files it had finished show their
    // results, the others are converted with the job's own settings.
    void Resume(InterruptedJob interrupted);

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

    ProgressTick& Tick() { return tick_; }
    ConversionController& Controller() { return controller_; }

private:
    // Steps before anything is written; the list rows of the job, or nothing
    // after the check's message.
    std::optional<std::vector<int>> CheckedRows() const;
    bool CheckFolder(const std::string& folder) const;
    // Outputs that may not fit on the folder's disk: true when the user goes
    // on anyway (or they fit).
    bool GoOnDespite(const std::optional<SpaceShortfall>& shortfall) const;
    // The job paused because the output disk filled: once the user has made
    // room, it goes on from the pieces of its file in work.
    void OfferResumeAfterFullDisk();
    // The job of the rows, as the engine prepares it: unique output names, the
    // rows' lengths, the space its outputs may need.
    JobPreparation PrepareRows(const std::vector<int>& rows, const std::string& folder,
                               const JobSettings& settings) const;

    void StartJob(TranscodeJob job, JobRecording recording, std::vector<int> rows);

    JobWindowParts parts_;
    ProgressDialog& dialog_;
    ProgressTick tick_;
    ConversionController controller_;
    DBusDesktopNotifier notifier_;
    // Keeps the computer awake from the job's start until its thread has
    // ended (after a stop too: the stopped file is still being closed).
    std::optional<SleepInhibitor> awake_;
};
