// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/JobFixture.h"

#include "engine/job/TranscodeRunner.h"

extern "C" {
#include <libavutil/log.h>
}

JobSettings SmallJobSettings()
{
    JobSettings settings;
    settings.videoBitRate = 400000;
    settings.outWidth = 320;
    settings.outHeight = 240;
    settings.outFrameRate = 25.0;
    settings.audioBitRate = 96000;
    settings.sampleRate = 44100;
    return settings;
}

TranscodeJob TestJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    // The log level is process-wide and is set again on every job built, so it also quiets every
    // other FFmpeg call the test makes.
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's per-file description would bury the test output
    TranscodeJob job;
    job.settings = settings;
    job.files = files;
    return job;
}

JobSnapshot RunJob(const TranscodeJob& job)
{
    // Progress is keyed to the same file list. A default std::stop_token can never be stopped, so
    // the job runs to its end on this thread before the snapshot is taken.
    JobProgress progress(job.files);
    RunTranscodeJob(job, progress, std::stop_token{});
    return progress.Snapshot();
}

JobSnapshot RunJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    return RunJob(TestJob(files, settings));
}
