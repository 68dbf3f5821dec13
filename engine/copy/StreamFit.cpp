// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/StreamFit.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

bool SizeFits(const VideoStreamFacts& facts, const JobSettings& settings)
{
    // keepSourceSize always fits. Otherwise the chosen width and height must both equal the
    // source's.
    return settings.keepSourceSize || (settings.outWidth == facts.width && settings.outHeight == facts.height);
}

// Everything but the rate grid.
VideoMisfit VideoMisfitBeforeRate(const VideoStreamFacts& facts, const JobSettings& settings)
{
    // The checks run in a fixed order and the first one that fails is the reason reported. Copying
    // being off outranks every other reason.
    if (!settings.copyFitting) {
        return VideoMisfit::CopyingOff;
    }
    if (facts.encrypted) {
        return VideoMisfit::Encrypted;
    }
    if (!facts.h264) {
        return VideoMisfit::NotH264;
    }
    if (!facts.parameterSetsKnown) {
        return VideoMisfit::NoParameterSets;
    }
    if (!facts.eightBit420) {
        return VideoMisfit::NotEightBit420;
    }
    if (!facts.framesOnly) {
        return VideoMisfit::FieldCoded;
    }
    if (!facts.identityDisplay) {
        return VideoMisfit::Turned;
    }
    // Non-square pixels are kept as they are only at the source's own size.
    if (!facts.squarePixels && !settings.keepSourceSize) {
        return VideoMisfit::NonSquarePixels;
    }
    if (facts.pqOrHlg) {
        return VideoMisfit::HighDynamicRange;
    }
    if (!SizeFits(facts, settings)) {
        return VideoMisfit::Size;
    }
    // An unknown bit rate cannot be shown to be at or below the chosen one.
    if (settings.videoBitRate > 0 && !BitRateFits(facts.bitRate, settings.videoBitRate)) {
        return VideoMisfit::BitRate;
    }
    return VideoMisfit::None;
}

}  // namespace

bool BitRateFits(std::int64_t measured, int chosen)
{
    // With a chosen 128000 the limit is 134400, so 130400 fits. A measured 0 (unknown) never fits.
    return measured > 0 && static_cast<double>(measured) <= static_cast<double>(chosen) * (1.0 + kBitRateFitMargin);
}

VideoMisfit VideoMisfitOf(const VideoStreamFacts& facts, const JobSettings& settings)
{
    const VideoMisfit before = VideoMisfitBeforeRate(facts, settings);
    if (before != VideoMisfit::None) {
        return before;
    }
    // An onRateGrid that was never set counts as off the grid, so the caller must scan first when
    // NeedsRateGrid says so.
    if (settings.outFrameRate > 0.0 && !facts.onRateGrid.value_or(false)) {
        return VideoMisfit::Rate;
    }
    return VideoMisfit::None;
}

bool NeedsRateGrid(const VideoStreamFacts& facts, const JobSettings& settings)
{
    // A scan is asked for only when a rate is chosen, the grid is not yet known and every other
    // check already passes, so packets are not read for a stream that is encoded anyway.
    return settings.outFrameRate > 0.0 && !facts.onRateGrid.has_value() &&
           VideoMisfitBeforeRate(facts, settings) == VideoMisfit::None;
}

AudioMisfit AudioMisfitOf(const AudioStreamFacts& facts, const JobSettings& settings)
{
    if (!settings.copyFitting) {
        return AudioMisfit::CopyingOff;
    }
    if (facts.encrypted) {
        return AudioMisfit::Encrypted;
    }
    if (!facts.aac) {
        return AudioMisfit::NotAac;
    }
    // Only the LC and HE profiles pass. An unknown profile (-1) makes the stream encoded.
    if (facts.profile != FF_PROFILE_AAC_LOW && facts.profile != FF_PROFILE_AAC_HE) {
        return AudioMisfit::Profile;
    }
    if (!facts.decoderConfigKnown) {
        return AudioMisfit::NoDecoderConfig;
    }
    if (facts.channels < 1 || facts.channels > 2) {
        return AudioMisfit::Channels;
    }
    // A sample rate of 0 keeps the source's, so any source rate fits.
    if (settings.sampleRate > 0 && facts.sampleRate != settings.sampleRate) {
        return AudioMisfit::SampleRate;
    }
    if (settings.audioBitRate > 0 && !BitRateFits(facts.bitRate, settings.audioBitRate)) {
        return AudioMisfit::BitRate;
    }
    return AudioMisfit::None;
}
