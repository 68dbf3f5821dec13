#pragma once

#include <cstdint>
#include <string>

#include "MediaFacts.h"

// Probe results of ProbeMediaFile besides the FFmpeg error codes it passes
// through unchanged.
inline constexpr int kProbeNotUsable = -1;     // cannot open, or no decodable video stream
inline constexpr int kProbeNoStreamInfo = -2;  // avformat_find_stream_info failed
inline constexpr int kProbeOutOfMemory = -12;  // AVERROR(ENOMEM)

struct ProbeResult {
    int code = 0;      // 0: a usable video file; else one of the codes above or an FFmpeg error
    int error = 0;     // of a refused file: the FFmpeg error behind it, 0 when none (no video stream)
    MediaFacts facts;  // what was learnt, also of a refused file
};

// Why a file cannot be added, read from its probe result.
enum class ProbeRefusal : std::uint8_t {
    None,          // usable
    CannotOpen,    // not found, not readable, or no media format recognised
    NoStreamInfo,  // the streams cannot be read
    NoVideo,       // no video stream that can be decoded
    DecoderSetup,  // a decoder could not be started
    OutOfMemory,
};
ProbeRefusal RefusalOf(const ProbeResult& result);

// Opens the file (a local path, UTF-8) and reads its facts. Touches nothing
// shared: safe on any thread, many at once. A usable file has a video stream
// that can be decoded; attached cover pictures do not count.
ProbeResult ProbeMedia(const std::string& path);
