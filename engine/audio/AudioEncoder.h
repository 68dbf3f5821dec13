// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The audio encoder's settings for a job file: what the job asks for, or
// where it keeps the source's sample rate or bit rate, what the source's
// stream tells.

#include <cstdint>

#include "engine/core/JobSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

// What the source's audio stream says about itself; 0 where it says nothing.
struct AudioSourceFacts {
    int sampleRate = 0;        // Hz
    std::int64_t bitRate = 0;  // bit/s
    int channels = 0;
};

struct AudioEncoding {
    int sampleRate = 0;  // Hz
    int bitRate = 0;     // bit/s
    int channels = 0;
    bool operator==(const AudioEncoding&) const = default;
};

// The sample rate, bit rate and channels the AAC encoder takes. A rate the
// job keeps from the source is the source's own when AAC carries it and at
// most 48 kHz (beyond it the common AAC profiles, and so many players, stop),
// else the nearest rate that is (a tie goes up); 48 kHz when the source
// states none. A bit rate kept from the source is its bit rate, its share
// for the output's channels when the output has fewer, held between 32 and
// 160 kbit/s a channel; 64 kbit/s a channel when the source states none.
AudioEncoding ChooseAudioEncoding(const JobSettings& settings, const AudioSourceFacts& source);

// The encoding in planar float samples (AAC's own format).
void ConfigureAudioEncoder(const AudioEncoding& encoding, AVCodecContext& encoder);
