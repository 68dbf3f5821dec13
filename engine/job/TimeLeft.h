// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How long a running job still takes: the speed measured in source seconds
// converted per wall-clock second, over the source seconds still to convert.
// The window and the command line feed the same estimator with what each
// look at the job shows.
//
// The speed is the one of the last seconds, not of the job so far: a
// machine's speed changes under other work. The file in work is timed by
// its own speed once it has shown one (files differ: a large picture
// converts slower than a small one), the files not started by the speed of
// the last seconds across files, and each change of file costs what the
// changes so far cost on average.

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

// How the job goes now.
struct PaceOfWork {
    double jobSpeed = 0.0;        // source seconds per wall second while converting, lately, across files
    double fileSpeed = 0.0;       // the same of the file in work alone
    double fileSeconds = 0.0;     // wall seconds that speed of the file was measured over
    double secondsPerFile = 0.0;  // what each file costs besides converting: opening, set-up, finishing
    double finishSeconds = 0.0;   // of that, its end: the encoders' last frames, closing, the check
};

// What the rest takes at that pace: the file's rest at its own speed (at
// the job's while it has measured little of its own) and its finishing,
// and for the job every file not started at the job's speed with its own
// cost. Nothing (zeros) without a speed.
struct TimeLeft {
    double fileSeconds = 0.0;
    double jobSeconds = 0.0;
};
TimeLeft SecondsLeft(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds,
                     const PaceOfWork& pace);

// The speeds' window after `elapsedSeconds` of the job: half of it, so the
// first seconds' slow start (opening, the encoder's look-ahead) drops out,
// and a few seconds at most, so the speed is the one of now.
double SpeedWindowSeconds(double elapsedSeconds);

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

    // The pace the last look gave.
    PaceOfWork Pace(double wallSeconds) const;

private:
    // Wall seconds converting and source seconds converted between two
    // looks, ending at `wall`; `inFile`: both in file `index`, after its
    // first progress (which comes at once, before the picture's encoder
    // has given anything: the file's own speed is measured after it).
    struct Stretch {
        double wall = 0.0;
        int index = -1;
        bool inFile = false;
        double converting = 0.0;
        double converted = 0.0;
    };
    struct Look {
        double wall = 0.0;
        int index = -1;
        double fileDone = 0.0;
        double jobDone = 0.0;
    };
    void Measure(const Look& before, const Look& after);

    std::vector<double> lengths_;
    double jobLength_ = 0.0;
    std::optional<Look> last_;
    std::deque<Stretch> stretches_;  // of the longest window, oldest first
    double idle_ = 0.0;              // wall seconds since the file in work's last progress
    bool fileMoved_ = false;         // the file in work has shown progress
    double startCost_ = 0.0;         // wall seconds the files so far took before their first progress
    double finishCost_ = 0.0;        // and after their last, to the next file's first
    int changes_ = 0;                // changes of file so far
    std::optional<TimeLeft> shown_;
    double shownAt_ = 0.0;
    int shownIndex_ = -1;
};
