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

// One look at the job: wall seconds since it started, source seconds it has
// converted so far.
struct JobDonePoint {
    double wallSeconds = 0.0;
    double doneSeconds = 0.0;
};

// Source seconds per wall second over the last `windowSeconds` of the points
// (oldest first; the start of the window between two points is interpolated,
// a window longer than the points is cut to them); 0 without two points a
// moment apart.
double SpeedOverWindow(const std::deque<JobDonePoint>& points, double windowSeconds);

// The window the speed is measured over after `elapsedSeconds`: the later half
// of the job so far, so a slow start (opening, encoder set-up, the first
// file's look-ahead) drops out, within a few seconds and a minute.
double SpeedWindowSeconds(double elapsedSeconds);

// A shown value moves towards a new raw one gradually: it counts down with the
// wall clock and closes a share of the gap that grows with the time since the
// last step, so one slow or quick moment does not make it jump.
double SmoothTowards(double shownSeconds, double rawSeconds, double stepSeconds);

struct TimeLeft {
    double fileSeconds = 0.0;
    double jobSeconds = 0.0;
};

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
    std::deque<JobDonePoint> points_;
    std::optional<TimeLeft> shown_;
    double shownAt_ = 0.0;
    int shownIndex_ = -1;
};
