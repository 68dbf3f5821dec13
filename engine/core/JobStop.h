// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How a job stops before its list's end, and what it leaves to go on from.

// What a stop does to the file in work.
enum class StopKind {
    FinishFile,  // the user's stop: the file gets its trailer and is kept as a partial output
    KeepWork,    // the session ends: the file stays as its pieces and the job is resumed later
};

// A job that ended early with the file in work left as its pieces and its
// record kept, so a resume continues that file from where it got.
enum class JobPause {
    None,
    WorkKept,  // a stop that keeps the work (the session ends), or a kill through the tests' seam
    DiskFull,  // the output's disk is full: once there is room again the job is resumed
};
