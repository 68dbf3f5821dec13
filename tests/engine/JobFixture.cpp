#include "JobFixture.h"

#include "TranscodeWorker.h"

extern "C" {
#include <libavutil/log.h>
}

AVConvertContext& FillJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    WaitForTranscodeWorker();
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's per-file description would bury the test output
    AVConvertContext& context = GetAVConvertContext();
    context.keep_source_size = settings.keepSourceSize;
    context.file_count = static_cast<int>(files.size());
    context.display_count = context.file_count;
    context.progress_percent.store(-1);
    for (std::size_t i = 0; i < files.size(); ++i) {
        context.in_paths[i] = files[i].in;
        context.out_paths[i] = files[i].out;
        context.end_seconds[i] = files[i].seconds;
    }
    context.video_bit_rate = settings.videoBitRate;
    context.out_width = settings.outWidth;
    context.out_height = settings.outHeight;
    context.audio_bit_rate = settings.audioBitRate;
    context.channels = 2;
    context.sample_rate = settings.sampleRate;
    context.out_frame_rate = settings.frameRate;
    context.video_codec_id = AV_CODEC_ID_H264;
    context.audio_codec_id = AV_CODEC_ID_AAC;
    context.current_index.store(-1);
    context.stop_requested.store(false);
    context.progress_percent.store(0);
    return context;
}

AVConvertContext& RunJob(const std::vector<JobFile>& files, const JobSettings& settings)
{
    AVConvertContext& context = FillJob(files, settings);
    StartTranscodeWorker(context);
    WaitForTranscodeWorker();
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's per-file description would bury the test output
    return context;
}
