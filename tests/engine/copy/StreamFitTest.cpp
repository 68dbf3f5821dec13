// SPDX-License-Identifier: GPL-2.0-or-later
// The copy decision: each condition that turns a copy into an encode.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/copy/H264Sps.h"
#include "engine/copy/StreamFit.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// An H.264 stream the job at "same as source" settings would write as it is.
VideoStreamFacts FittingVideo()
{
    VideoStreamFacts facts;
    facts.h264 = true;
    facts.parameterSetsKnown = true;
    facts.eightBit420 = true;
    facts.framesOnly = true;
    facts.width = 1920;
    facts.height = 1080;
    facts.bitRate = 8'000'000;
    return facts;
}

JobSettings SameAsSource()
{
    JobSettings settings;
    settings.keepSourceSize = true;
    return settings;
}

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
                      s.keepSourceSize = false;
                      s.outWidth = 1920;
                      s.outHeight = 1080;
                  },
                  VideoMisfit::None},
        VideoCase{"ChosenSizeDiffers",
                  [](VideoStreamFacts&, JobSettings& s) {
                      s.keepSourceSize = false;
                      s.outWidth = 1280;
                      s.outHeight = 720;
                  },
                  VideoMisfit::Size},
        VideoCase{"RateChosenOnGridCopies",
                  [](VideoStreamFacts& f, JobSettings& s) {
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
        VideoCase{"BitRateUnknownWithChosen",
                  [](VideoStreamFacts& f, JobSettings& s) {
                      f.bitRate = 0;
                      s.videoBitRate = 4'000'000;
                  },
                  VideoMisfit::BitRate},
        VideoCase{"Encrypted", [](VideoStreamFacts& f, JobSettings&) { f.encrypted = true; }, VideoMisfit::Encrypted}),
    [](const testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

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
        AudioCase{"BitRateUnknownWithChosen",
                  [](AudioStreamFacts& f, JobSettings& s) {
                      f.bitRate = 0;
                      s.audioBitRate = 96000;
                  },
                  AudioMisfit::BitRate},
        AudioCase{"Encrypted", [](AudioStreamFacts& f, JobSettings&) { f.encrypted = true; }, AudioMisfit::Encrypted}),
    [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

// SPSs as x264 writes them (avcC and Annex B forms), in hex.
struct SpsCase {
    std::string name;
    std::string extradata;
    int chromaFormat;
    int lumaBitDepth;
    bool frameMbsOnly;
};

class SpsReading : public testing::TestWithParam<SpsCase> {};

TEST_P(SpsReading, ReadsFormatDepthAndFieldCoding)
{
    const SpsCase& c = GetParam();
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < c.extradata.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(c.extradata.substr(i, 2), nullptr, 16)));
    }
    const std::optional<H264SpsFacts> sps = ReadH264Sps(bytes.data(), bytes.size());
    ASSERT_TRUE(sps.has_value());
    EXPECT_EQ(sps->chromaFormat, c.chromaFormat);
    EXPECT_EQ(sps->lumaBitDepth, c.lumaBitDepth);
    EXPECT_EQ(sps->frameMbsOnly, c.frameMbsOnly);
}

INSTANTIATE_TEST_SUITE_P(
    X264, SpsReading,
    testing::Values(
        SpsCase{"Progressive", "0142c00dffe100166742c00dda0507ec0440000003004000000c83c50aa801000468ce0fc8", 1, 8,
                true},
        SpsCase{"AnnexB", "000000016742c00dda0507ec0440000003004000000c83c50aa80000000168ce0fc8", 1, 8, true},
        SpsCase{"Interlaced", "014d4015ffe10017674d4015f40a087e5c0440000003004000000c87c50aa801000468de0fc8", 1, 8,
                false},
        SpsCase{"TenBit", "016e000dffe10018676e000da6cb40a0fd80880000030008000003019078a15501000468ce0fc8", 1, 10,
                true},
        SpsCase{"FourTwoTwo", "017a000dffe10017677a000dbcb40a0fd808800000030080000019078a155001000468ce0fc8", 2, 8,
                true}),
    [](const testing::TestParamInfo<SpsCase>& info) { return info.param.name; });

TEST(SpsReading, NothingWithoutAnSps)
{
    const std::uint8_t pps[] = {0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0xCB};
    EXPECT_FALSE(ReadH264Sps(pps, sizeof pps).has_value());
    EXPECT_FALSE(ReadH264Sps(nullptr, 0).has_value());
}

}  // namespace
