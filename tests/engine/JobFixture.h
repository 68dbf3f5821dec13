#pragma once

// Test jobs: the shared job filler's settings with small defaults, and a job
// run to its end on the worker thread.

#include <string>
#include <vector>

#include "AVConvertContext.h"
#include "JobFiller.h"

// 320x240, 25 fps, 400 kbps video; 96 kbps 44100 Hz stereo audio.
JobSettings SmallJobSettings();

// FillJob after waiting for any earlier worker. Fails the test when the job
// is refused.
AVConvertContext& FillTestJob(const std::vector<JobFile>& files, const JobSettings& settings = SmallJobSettings());

// FillTestJob, then StartTranscodeWorker and WaitForTranscodeWorker.
AVConvertContext& RunJob(const std::vector<JobFile>& files, const JobSettings& settings = SmallJobSettings());
