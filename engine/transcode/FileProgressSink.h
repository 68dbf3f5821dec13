// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Where the worker tells how far the file in work has got; the job's
// progress (engine/job/TranscodeJob.h) is one.

#include <string>
#include <vector>

class FileProgressSink {
public:
    virtual ~FileProgressSink() = default;

    // The file's percent and the source seconds it has converted.
    virtual void SetFileProgress(int percent, double doneSeconds) = 0;
    // The file continues an interrupted run from here.
    virtual void SetResumePoint(double seconds) = 0;
    // The output files the file has written so far, oldest first.
    virtual void SetWorkPieces(std::vector<std::string> pieces) = 0;

protected:
    FileProgressSink() = default;
    FileProgressSink(const FileProgressSink&) = default;
    FileProgressSink& operator=(const FileProgressSink&) = default;
};
