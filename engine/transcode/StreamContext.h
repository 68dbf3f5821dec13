#pragma once

#include <cstdint>

#include "engine/ffmpeg/FfmpegOwners.h"

// The worker's objects for one input stream; all empty for a skipped stream.
struct StreamContext {
    CodecContextPtr decoder;
    CodecContextPtr encoder;          // video and audio streams only
    AudioFifoPtr fifo;                // audio: encoder-format samples waiting for a whole encoder frame
    std::int64_t next_audio_pts = 0;  // audio: samples already sent to the encoder
};
