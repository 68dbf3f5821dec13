#pragma once

#include <string>
#include <vector>

#include "AVConvertContext.h"
#include "JobSettings.h"

struct JobFile {
    std::string inPath;   // UTF-8
    std::string outPath;  // UTF-8, already unique
    double endSeconds = 0.0;  // the 100 % mark of the file's progress
};

// Writes a job into the record before the worker starts. Returns false and
// writes nothing when there is no file or more than kMaxJobFiles. The caller
// must have waited for any earlier worker (WaitForTranscodeWorker).
bool FillJob(AVConvertContext& context, const std::vector<JobFile>& files, const JobSettings& settings);
