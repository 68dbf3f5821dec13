/*
 * Helpers that fill and run transcode jobs on the shared AVConvertContext from
 * GetAVConvertContext. FillTestJob waits out any earlier worker before refilling that context,
 * then FillJob fills it. RunJob adds StartTranscodeWorker and waits again, so the context it
 * returns holds the finished job.
 */
#include "JobFixture.h"

#include <gtest/gtest.h>

#include "TranscodeWorker.h"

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

AVConvertContext& FillTestJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    // The context is shared with the worker, so it is refilled only after any earlier run has
    // ended.
    WaitForTranscodeWorker();
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's per-file description would bury the test output
    AVConvertContext& context = GetAVConvertContext();
    // A refused job fails the test but the context is still returned, so the caller keeps going.
    EXPECT_TRUE(FillJob(context, files, settings));
    return context;
}

AVConvertContext& RunJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    AVConvertContext& context = FillTestJob(files, settings);
    StartTranscodeWorker(context);
    WaitForTranscodeWorker();
    return context;
}
