// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Whether a source stream is already what the job would write, so that it
// is copied packet for packet instead of decoded and encoded again. Each
// stream is decided alone: the picture may be copied while the sound is
// encoded, and the other way round.

#include <cstdint>
#include <optional>

#include "engine/core/JobSettings.h"

// A measured bit rate fits a chosen one up to this share above it: x264 and
// FFmpeg's AAC encoder land within a few percent of their target, and a
// container's overhead counts in the measure, so a stream made at "128
// kbps" measures 128.1 or 130.4.
inline constexpr double kBitRateFitMargin = 0.05;

// Whether a stream's measured bit rate fits the chosen one (bit/s, above 0).
bool BitRateFits(std::int64_t measured, int chosen);

// What decides a video stream, as read from the opened source.
struct VideoStreamFacts {
    bool h264 = false;
    bool parameterSetsKnown = false;  // its SPS could be read (extradata)
    bool eightBit420 = false;         // 8-bit 4:2:0, as the SPS says
    bool framesOnly = false;          // the SPS says frames only: no field coding
    bool identityDisplay = true;      // no display matrix, or the identity
    bool squarePixels = true;         // sample aspect 1:1 or unknown
    bool pqOrHlg = false;             // transfer PQ or HLG (tone-mapped when encoded)
    int width = 0;
    int height = 0;
    // Every frame sits on the chosen rate's grid, one slot after the other;
    // nothing when it was not looked at.
    std::optional<bool> onRateGrid;
    std::int64_t bitRate = 0;  // bit/s; 0 when unknown
    bool encrypted = false;
};

// The first reason a video stream is encoded; None: it is copied.
enum class VideoMisfit {
    None,
    CopyingOff,
    NotH264,
    NoParameterSets,
    NotEightBit420,
    FieldCoded,
    Turned,
    NonSquarePixels,
    HighDynamicRange,
    Size,
    Rate,
    BitRate,
    Encrypted,
};

VideoMisfit VideoMisfitOf(const VideoStreamFacts& facts, const JobSettings& settings);

// True when the decision waits only for the rate grid: the caller then
// reads the packet times and decides again with onRateGrid set.
bool NeedsRateGrid(const VideoStreamFacts& facts, const JobSettings& settings);

struct AudioStreamFacts {
    bool aac = false;
    int profile = -1;                 // FF_PROFILE_AAC_*; -1 unknown
    bool decoderConfigKnown = false;  // an AudioSpecificConfig, or one made from ADTS headers
    int channels = 0;
    int sampleRate = 0;
    std::int64_t bitRate = 0;  // bit/s; 0 when unknown
    bool encrypted = false;
};

enum class AudioMisfit {
    None,
    CopyingOff,
    NotAac,
    Profile,
    NoDecoderConfig,
    Channels,
    SampleRate,
    BitRate,
    Encrypted,
};

AudioMisfit AudioMisfitOf(const AudioStreamFacts& facts, const JobSettings& settings);
