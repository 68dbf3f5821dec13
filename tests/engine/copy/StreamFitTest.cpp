// SPDX-License-Identifier: GPL-2.0-or-later
// The copy decision: each condition that turns a copy into an encode.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/copy/StreamFit.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// An H.264 stream the job at "same as source" settings would write as it is.
VideoStreamFacts FittingVideo()
{
    // On this baseline VideoMisfitOf reports None, as the first row checks; every row then spoils
    // one thing, so the misfit it expects belongs to that change alone. Fields not set here, such
    // as identityDisplay, squarePixels, onRateGrid, pqOrHlg and encrypted, must keep defaults that
    // fit.
    VideoStreamFacts facts;
    facts.h264 = true;
    facts.parameterSetsKnown = true;
    facts.eightBit420 = true;
    facts.framesOnly = true;
    facts.width = 1920;
    facts.height = 1080;
    // At 8 Mb/s, the BitRateAtChosen row picks exactly this rate and copies; the 4 Mb/s row picks
    // half and does not.
    facts.bitRate = 8'000'000;
    return facts;
}

// Keeps the source size and leaves every other setting at its default.
JobSettings SameAsSource()
{
    JobSettings settings;
    settings.keepSourceSize = true;
    return settings;
}

// change edits the facts, the settings or both from the baselines; expected is the one misfit
// VideoMisfitOf must return.
struct VideoCase {
    std::string name;
    void (*change)(VideoStreamFacts&, JobSettings&);
    VideoMisfit expected;
};

class VideoFit : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoFit, DecidesByTheFirstMisfit)
{
    VideoStreamFacts facts = FittingVideo();
    JobSettings settings = SameAsSource();
    GetParam().change(facts, settings);
    // One misfit is compared, not a set: with two failing conditions, only the one the function
    // checks first would be reported.
    EXPECT_EQ(VideoMisfitOf(facts, settings), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VideoFit,
    testing::Values(
        VideoCase{"SameAsSourceCopies", [](VideoStreamFacts&, JobSettings&) {}, VideoMisfit::None},
        VideoCase{"CopyingOff", [](VideoStreamFacts&, JobSettings& s) { s.copyFitting = false; },
                  VideoMisfit::CopyingOff},
        VideoCase{"NotH264", [](VideoStreamFacts& f, JobSettings&) { f.h264 = false; }, VideoMisfit::NotH264},
        VideoCase{"NoSps", [](VideoStreamFacts& f, JobSettings&) { f.parameterSetsKnown = false; },
                  VideoMisfit::NoParameterSets},
        VideoCase{"TenBitOr422", [](VideoStreamFacts& f, JobSettings&) { f.eightBit420 = false; },
                  VideoMisfit::NotEightBit420},
        VideoCase{"FieldCoded", [](VideoStreamFacts& f, JobSettings&) { f.framesOnly = false; },
                  VideoMisfit::FieldCoded},
        VideoCase{"Turned", [](VideoStreamFacts& f, JobSettings&) { f.identityDisplay = false; }, VideoMisfit::Turned},
        VideoCase{"NonSquareAtSourceSizeCopies", [](VideoStreamFacts& f, JobSettings&) { f.squarePixels = false; },
                  VideoMisfit::None},
        VideoCase{"NonSquareAtChosenSize",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      // Non-square pixels count only once a size is chosen; the chosen size equals
                      // the stream's 1920x1080, so Size cannot be the reason reported.
                      f.squarePixels = false;
                      s.keepSourceSize = false;
                      s.outWidth = 1920;
                      s.outHeight = 1080;
                  },
                  VideoMisfit::NonSquarePixels},
        VideoCase{"PqOrHlg", [](VideoStreamFacts& f, JobSettings&) { f.pqOrHlg = true; },
                  VideoMisfit::HighDynamicRange},
        VideoCase{"ChosenSizeEqualCopies",
                  [](VideoStreamFacts&, JobSettings& s) {
                      // Choosing a size is not itself a misfit: 1920x1080 matches the baseline
                      // stream, which still copies.
                      s.keepSourceSize = false;
                      s.outWidth = 1920;
                      s.outHeight = 1080;
                  },
                  VideoMisfit::None},
        VideoCase{"ChosenSizeDiffers",
                  [](VideoStreamFacts&, JobSettings& s) {
                      // 1280x720 differs from the stream's 1920x1080 and is reported as Size.
                      s.keepSourceSize = false;
                      s.outWidth = 1280;
                      s.outHeight = 720;
                  },
                  VideoMisfit::Size},
        VideoCase{"RateChosenOnGridCopies",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      // A chosen rate copies only when the stream is known to lie on that rate's
                      // grid; onRateGrid left at its default, as in the RateChosenNotLookedAt row,
                      // counts as not on it.
                      s.outFrameRate = 25.0;
                      f.onRateGrid = true;
                  },
                  VideoMisfit::None},
        VideoCase{"RateChosenOffGrid",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      s.outFrameRate = 25.0;
                      f.onRateGrid = false;
                  },
                  VideoMisfit::Rate},
        VideoCase{"RateChosenNotLookedAt", [](VideoStreamFacts&, JobSettings& s) { s.outFrameRate = 25.0; },
                  VideoMisfit::Rate},
        VideoCase{"BitRateAtChosenCopies", [](VideoStreamFacts&, JobSettings& s) { s.videoBitRate = 8'000'000; },
                  VideoMisfit::None},
        VideoCase{"BitRateAboveChosen", [](VideoStreamFacts&, JobSettings& s) { s.videoBitRate = 4'000'000; },
                  VideoMisfit::BitRate},
        // An encoder lands a little above its target: up to 5 % over fits.
        VideoCase{"BitRateFivePercentOverCopies",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      // 2,100,000 against 2,000,000 gives 2.1 / 2.0 = 1.05, exactly 5 % over, and
                      // still copies, so the bound is inclusive.
                      f.bitRate = 2'100'000;
                      s.videoBitRate = 2'000'000;
                  },
                  VideoMisfit::None},
        VideoCase{"BitRateSixPercentOver",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      // 2,120,000 / 2,000,000 = 1.06, which is 6 % over and past that bound.
                      f.bitRate = 2'120'000;
                      s.videoBitRate = 2'000'000;
                  },
                  VideoMisfit::BitRate},
        VideoCase{"BitRateUnknownWithChosen",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      // A bit rate of 0 is unknown; with a rate chosen, an unknown one cannot be
                      // shown to stay under it and is a misfit.
                      f.bitRate = 0;
                      s.videoBitRate = 4'000'000;
                  },
                  VideoMisfit::BitRate},
        VideoCase{"Encrypted", [](VideoStreamFacts& f, JobSettings&) { f.encrypted = true; }, VideoMisfit::Encrypted}),
    [](const testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

// NeedsRateGrid answers whether the on-grid fact is still wanted: not without a chosen rate, yes
// with 25 fps on an otherwise fitting stream, and not for a turned stream, which already misfits
// for another reason whatever its grid.
TEST(VideoFit, RateGridIsNeededOnlyWhenEverythingElseFits)
{
    JobSettings settings = SameAsSource();
    EXPECT_FALSE(NeedsRateGrid(FittingVideo(), settings));
    settings.outFrameRate = 25.0;
    EXPECT_TRUE(NeedsRateGrid(FittingVideo(), settings));
    VideoStreamFacts turned = FittingVideo();
    turned.identityDisplay = false;
    EXPECT_FALSE(NeedsRateGrid(turned, settings));
}

// The audio baseline is AAC-LC, stereo, 48 kHz and 128 kb/s, with its decoder config known;
// AudioMisfitOf reports None for it under SameAsSource, and each row changes one thing.
AudioStreamFacts FittingAudio()
{
    AudioStreamFacts facts;
    facts.aac = true;
    facts.profile = FF_PROFILE_AAC_LOW;
    facts.decoderConfigKnown = true;
    facts.channels = 2;
    facts.sampleRate = 48000;
    facts.bitRate = 128000;
    return facts;
}

// Same shape as VideoCase, for AudioMisfitOf.
struct AudioCase {
    std::string name;
    void (*change)(AudioStreamFacts&, JobSettings&);
    AudioMisfit expected;
};

class AudioFit : public testing::TestWithParam<AudioCase> {};

TEST_P(AudioFit, DecidesByTheFirstMisfit)
{
    AudioStreamFacts facts = FittingAudio();
    JobSettings settings = SameAsSource();
    GetParam().change(facts, settings);
    EXPECT_EQ(AudioMisfitOf(facts, settings), GetParam().expected);
}

// HE-AAC copies like LC, while LTP is a Profile misfit; one or two channels copy and six do not; a
// chosen sample rate or bit rate copies only when it matches or the stream stays under it.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioFit,
    testing::Values(
        AudioCase{"SameAsSourceCopies", [](AudioStreamFacts&, JobSettings&) {}, AudioMisfit::None},
        AudioCase{"CopyingOff", [](AudioStreamFacts&, JobSettings& s) { s.copyFitting = false; },
                  AudioMisfit::CopyingOff},
        AudioCase{"NotAac", [](AudioStreamFacts& f, JobSettings&) { f.aac = false; }, AudioMisfit::NotAac},
        AudioCase{"HeCopies", [](AudioStreamFacts& f, JobSettings&) { f.profile = FF_PROFILE_AAC_HE; },
                  AudioMisfit::None},
        AudioCase{"OtherProfile", [](AudioStreamFacts& f, JobSettings&) { f.profile = FF_PROFILE_AAC_LTP; },
                  AudioMisfit::Profile},
        AudioCase{"NoConfig", [](AudioStreamFacts& f, JobSettings&) { f.decoderConfigKnown = false; },
                  AudioMisfit::NoDecoderConfig},
        AudioCase{"MonoCopies", [](AudioStreamFacts& f, JobSettings&) { f.channels = 1; }, AudioMisfit::None},
        AudioCase{"SixChannels", [](AudioStreamFacts& f, JobSettings&) { f.channels = 6; }, AudioMisfit::Channels},
        AudioCase{"ChosenRateEqualCopies", [](AudioStreamFacts&, JobSettings& s) { s.sampleRate = 48000; },
                  AudioMisfit::None},
        AudioCase{"ChosenRateDiffers", [](AudioStreamFacts&, JobSettings& s) { s.sampleRate = 44100; },
                  AudioMisfit::SampleRate},
        AudioCase{"BitRateAtChosenCopies", [](AudioStreamFacts&, JobSettings& s) { s.audioBitRate = 128000; },
                  AudioMisfit::None},
        AudioCase{"BitRateAboveChosen", [](AudioStreamFacts&, JobSettings& s) { s.audioBitRate = 96000; },
                  AudioMisfit::BitRate},
        AudioCase{"BitRateMeasuredAtTwoPercentOverCopies",
                  [](AudioStreamFacts& f, JobSettings& s) {
                      // 130,400 / 128,000 = 1.01875, under 2 % over the chosen rate, and copies.
                      f.bitRate = 130'400;
                      s.audioBitRate = 128000;
                  },
                  AudioMisfit::None},
        AudioCase{"BitRateSixPercentOver",
                  [](AudioStreamFacts& f, JobSettings& s) {
                      // 135,700 / 128,000 is about 1.060, 6 % over, and is a BitRate misfit; the
                      // audio bound lies between the two.
                      f.bitRate = 135'700;
                      s.audioBitRate = 128000;
                  },
                  AudioMisfit::BitRate},
        AudioCase{"BitRateUnknownWithChosen",
                  [](AudioStreamFacts& f, JobSettings& s) {
                      // As for video, an unknown (0) rate with one chosen misfits.
                      f.bitRate = 0;
                      s.audioBitRate = 96000;
                  },
                  AudioMisfit::BitRate},
        AudioCase{"Encrypted", [](AudioStreamFacts& f, JobSettings&) { f.encrypted = true; }, AudioMisfit::Encrypted}),
    [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

}  // namespace
