// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Test jobs: small default settings, and a job run to its end.

#include <string>
#include <vector>

#include "engine/job/TranscodeJob.h"

// 320x240, 25 fps, 400 kbps video; 96 kbps 44100 Hz stereo audio.
JobSettings SmallJobSettings();

TranscodeJob TestJob(const std::vector<JobFile>& files, const JobSettings& settings = SmallJobSettings());

// Runs the job to its end (on the calling thread) and gives its last report.
JobSnapshot RunJob(const TranscodeJob& job);
JobSnapshot RunJob(const std::vector<JobFile>& files, const JobSettings& settings = SmallJobSettings());
