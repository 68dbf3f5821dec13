/*
 * Copies a job's file list and settings into the shared record before the worker starts, and fixes
 * the encoders to H.264 video and AAC audio.
 */
#include "JobFiller.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

bool FillJob(AVConvertContext& context, const std::vector<JobFile>& files, const JobSettings& settings)
{
    if (files.empty() || files.size() > static_cast<std::size_t>(kMaxJobFiles)) {
        return false;
    }
    const int count = static_cast<int>(files.size());
    context.keep_source_size = settings.keepSourceSize;
    context.display_count = count;
    context.file_count = count;
    // progress_percent stays -1 while the fields are written and returns to 0 at the end, so a
    // reader seeing -1 knows the job is still being filled.
    context.progress_percent = -1;
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        context.in_paths[index] = files[index].inPath;
        context.end_seconds[index] = files[index].endSeconds;
        context.out_paths[index] = files[index].outPath;
    }
    context.video_bit_rate = settings.videoBitRate;
    context.out_height = settings.outHeight;
    context.out_width = settings.outWidth;
    context.audio_bit_rate = settings.audioBitRate;
    context.channels = settings.channels;
    context.sample_rate = settings.sampleRate;
    context.out_frame_rate = settings.outFrameRate;
    context.video_codec_id = AV_CODEC_ID_H264;
    context.audio_codec_id = AV_CODEC_ID_AAC;
    // Per-job run state is reset: no file in work yet and no stop pending.
    context.current_index = -1;
    context.stop_requested = false;
    context.progress_percent = 0;
    return true;
}
