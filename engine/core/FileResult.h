// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// One file of a job: what it is given, and what became of it.

#include <string>
#include <vector>

#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/core/FileStatus.h"
#include "engine/core/FileWarnings.h"
#include "engine/core/SparedWork.h"

struct JobFile {
    std::string inPath;       // UTF-8
    std::string outPath;      // UTF-8, unique when the job was named
    double endSeconds = 0.0;  // the 100 % mark of the file's progress
    // The pieces of output an earlier, interrupted run of this file left
    // behind, oldest first; empty: the file starts from the beginning.
    std::vector<std::string> resumePieces{};
};

// One file's result. outPath is where the output went: the worker moves on
// to the next free name when the job's one was taken meanwhile.
struct FileResult {
    FileStatus status = FileStatus::Pending;
    FileFailure failure;
    FileWarnings warnings;  // what a converted (or stopped) file lost on the way
    std::string outPath;
    int stoppedPercent = 0;         // Stopped: how far the file had got
    double resumedAtSeconds = 0.0;  // > 0: an interrupted run was continued from here
    SparedWork spared;
    CopiedStreams copied;  // Converted or Stopped: the streams copied as they were
};
