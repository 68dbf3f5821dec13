// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The facts the copy decision reads from an opened source's streams.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/copy/StreamFit.h"

extern "C" {
#include <libavformat/avformat.h>
}

// Everything but the rate grid, which takes reading the packets.
VideoStreamFacts ReadVideoFacts(const AVStream& stream);
AudioStreamFacts ReadAudioFacts(const AVStream& stream);

// The AudioSpecificConfig a copied AAC stream's output carries: its own, or
// for ADTS (a transport stream's AAC comes without one) one made from the
// stream's profile, rate and channels. Empty when neither is known.
std::vector<std::uint8_t> AacDecoderConfig(const AVCodecParameters& parameters);

// What reading a video stream's packet times found.
struct VideoTimesScan {
    bool onRateGrid = false;   // every frame on the rate's grid, one slot after the other
    std::int64_t bitRate = 0;  // from the packets' sizes and the times they span; 0 unknown
};

// Reads the video packets of stream `index` of the file at `path` through a
// reader of its own (the job's input stays where it is). With `rate` it
// stops at the first frame off that rate's grid. Nothing when the file
// cannot be read.
std::optional<VideoTimesScan> ScanVideoTimes(const std::string& path, int index, std::optional<double> rate);
