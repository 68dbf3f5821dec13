#pragma once

#include "AVConvertContext.h"

// Probe results of ProbeMediaFile besides the FFmpeg error codes it passes
// through unchanged.
inline constexpr int kProbeNotUsable = -1;       // cannot open, or no decodable video stream
inline constexpr int kProbeNoStreamInfo = -2;    // avformat_find_stream_info failed
inline constexpr int kProbeOutOfMemory = -12;    // AVERROR(ENOMEM)

// Opens context.probe_path (UTF-8) and writes duration_us, video_profile,
// video_bit_rate, src_width, src_height, src_frame_rate_num and
// src_frame_rate_den; each starts empty (duration AV_NOPTS_VALUE, the rest
// 0) so a file that gives no value shows none. Returns 0 when the file has a
// video stream that can be decoded; attached cover pictures do not count.
// UI thread; never while a worker runs.
int ProbeMediaFile(AVConvertContext& context);
