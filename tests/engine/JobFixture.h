#pragma once

// Fills the engine record with a job the way the job starters do, and runs it
// to its end on the worker thread.

#include <string>
#include <vector>

#include "AVConvertContext.h"

struct JobSettings {
    int outWidth = 320;  // 0 x 0 with keepSourceSize: same as source
    int outHeight = 240;
    bool keepSourceSize = false;
    double frameRate = 25.0;  // 0: same as source
    int videoBitRate = 400000;
    int audioBitRate = 96000;
    int sampleRate = 44100;
};

struct JobFile {
    std::string in;
    std::string out;
    double seconds = 1.0;
};

AVConvertContext& FillJob(const std::vector<JobFile>& files, const JobSettings& settings = {});

// FillJob, then StartTranscodeWorker and WaitForTranscodeWorker.
AVConvertContext& RunJob(const std::vector<JobFile>& files, const JobSettings& settings = {});
