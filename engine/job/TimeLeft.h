// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How long a running job still takes: the speed measured in source seconds
// converted per wall-clock second, over the source seconds still to convert.
// The window and the command line feed the same estimator with what each
// look at the job shows.

#include <deque>
#include <optional>
#include <vector>

// Source seconds still to convert.
struct RemainingWork {
    double file = 0.0;  // the rest of the file in work
    double job = 0.0;   // that and every file not started yet
};

// From the files' stated lengths, the file in work and how far it got. A
// finished file counts nothing, however far it really got (shorter than
// stated, failed, skipped), so it cannot make the rest look longer or
// shorter than it is.
RemainingWork RemainingSourceSeconds(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds);

// One look at the job: wall seconds since it started, the file in work and
// the source seconds converted of it and of the whole job so far.
struct JobLook {
    double wallSeconds = 0.0;
    int index = -1;
    double fileDoneSeconds = 0.0;
    double jobDoneSeconds = 0.0;
};

// How the job goes: the speed while a file converts, and the wall seconds
// each file costs besides (opening, encoder set-up, finishing, the output's
// check), which many short files feel and one long file does not.
struct PaceOfWork {
    double speed = 0.0;           // source seconds per wall second
    double secondsPerFile = 0.0;  // between one file's last progress and the next one's first
};

// The pace over the looks of the last `windowSeconds` (oldest first). Time
// between two looks in the same file with progress is converting; time
// without progress, and what is left of a look that spans a change of file
// after its work at the converting speed, is the files' own cost, shared by
// the changes of file seen. Without a change of file in the window every
// second counts as converting (a stall slows the speed). Zero speed without
// two looks a moment apart or without progress.
PaceOfWork MeasurePace(const std::deque<JobLook>& looks, double windowSeconds);

// The window the pace is measured over after `elapsedSeconds`: the later half
// of the job so far, so a slow start (opening, encoder set-up, the first
// file's look-ahead) drops out, within a few seconds and a minute.
double SpeedWindowSeconds(double elapsedSeconds);

// Wall seconds still to go.
struct TimeLeft {
    double fileSeconds = 0.0;
    double jobSeconds = 0.0;
};

// What the rest takes at that pace: the file's rest and its finishing, and
// for the job every file not started with its own cost.
TimeLeft SecondsLeft(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds,
                     const PaceOfWork& pace);

// A shown value moves towards a new raw one gradually: it counts down with the
// wall clock and closes a share of the gap that grows with the time since the
// last step, so one slow or quick moment does not make it jump.
double SmoothTowards(double shownSeconds, double rawSeconds, double stepSeconds);

class TimeLeftEstimator {
public:
    // The job's files' lengths in source seconds (JobFile::endSeconds).
    explicit TimeLeftEstimator(std::vector<double> lengths);

    // A look at the job; nothing until the estimate means something (the
    // first seconds, the first percent of the job) or while nothing moves.
    std::optional<TimeLeft> Add(double wallSeconds, int currentIndex, double fileDoneSeconds, double jobDoneSeconds);

private:
    std::vector<double> lengths_;
    double jobLength_ = 0.0;
    std::deque<JobLook> looks_;
    std::optional<TimeLeft> shown_;
    double shownAt_ = 0.0;
    int shownIndex_ = -1;
};
