#pragma once

#include "AVConvertContext.h"

// Probe results of ProbeMediaFile besides the FFmpeg error codes it passes
// through unchanged.
inline constexpr int kProbeNotUsable = -1;       // cannot open, or no video stream
inline constexpr int kProbeNoStreamInfo = -2;    // avformat_find_stream_info failed
inline constexpr int kProbeOutOfMemory = -12;    // AVERROR(ENOMEM)

// Opens context.probe_path (UTF-8) and writes duration_us, video_profile,
// video_bit_rate, src_width, src_height, src_frame_rate_num and
// src_frame_rate_den. Fields the file gives no value for keep their old
// values. Returns 0 when the file has a video stream. UI thread; never while
// a worker runs.
int ProbeMediaFile(AVConvertContext& context);
