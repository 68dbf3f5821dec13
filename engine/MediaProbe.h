#pragma once

#include <string>

#include "MediaFacts.h"

// Probe results of ProbeMediaFile besides the FFmpeg error codes it passes
// through unchanged.
inline constexpr int kProbeNotUsable = -1;     // cannot open, or no decodable video stream
inline constexpr int kProbeNoStreamInfo = -2;  // avformat_find_stream_info failed
inline constexpr int kProbeOutOfMemory = -12;  // AVERROR(ENOMEM)

struct ProbeResult {
    int code = 0;      // 0: a usable video file; else one of the codes above or an FFmpeg error
    MediaFacts facts;  // what was learnt, also of a refused file
};

// Opens the file (a local path, UTF-8) and reads its facts. Touches nothing
// shared: safe on any thread, many at once. A usable file has a video stream
// that can be decoded; attached cover pictures do not count.
ProbeResult ProbeMedia(const std::string& path);
