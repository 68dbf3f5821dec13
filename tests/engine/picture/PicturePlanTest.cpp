// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/picture/PicturePlan.h"

// The source's bits per pixel per second carry over to the output. 4,000,000 ×
// (1280×720)/(1920×1080) = 1,777,778. 2,000,000 × 3 times the pixels × 25/30 = 5,000,000. A source
// frame rate of 0 drops the frame-rate factor, so 1,000,000 × 3 = 3,000,000.
TEST(PicturePlan, SameAsSourceBitRateFollowsThePixelRateAboveAFloor)
{
    struct Case {
        std::int64_t sourceRate;
        int sourceWidth, sourceHeight;
        double sourceFps;
        int outWidth, outHeight;
        double outFps;
        std::int64_t expected;
    };
    // The floor is 0.02 bits per output pixel per frame: 0.02 × 921,600 × 25 = 460,800, which
    // beats 11,000 × 12 = 132,000. A zero rate or zero size gives 0, meaning constant quality.
    // Huge results, even from INT64_MAX, stop at INT32_MAX.
    const Case cases[] = {
        {4000000, 1920, 1080, 25, 1280, 720, 25, 1777778},  // smaller frame: fewer bits
        {2000000, 640, 480, 30, 1280, 720, 25, 5000000},    // 3.75 times the pixels at 5/6 the rate
        {1000000, 640, 480, 0, 1280, 720, 25, 3000000},     // unknown source rate: pixels alone
        {11000, 320, 240, 25, 1280, 720, 25, 460800},       // starved source: the floor
        {0, 640, 480, 25, 1280, 720, 25, 0},                // unknown: constant quality instead
        {1000000, 0, 0, 25, 1280, 720, 25, 0},
        // A file's frame rate of one frame in 68 years: the most a bit rate holds.
        {4000000, 64, 48, 1.0 / 2147483647, 1280, 720, 25, 2147483647},
        {INT64_MAX, 64, 48, 25, 1280, 720, 25, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleSourceBitRate(c.sourceRate, c.sourceWidth, c.sourceHeight, c.sourceFps, c.outWidth, c.outHeight,
                                     c.outFps, 0.02),
                  c.expected)
            << c.sourceRate << " " << c.sourceWidth << "x" << c.sourceHeight;
    }
}

// Untagged colour gets what players assume for the height. 480 lines get SMPTE 170M; 576 lines get
// the 170M matrix with BT.470BG primaries; 720 and 1080 lines get BT.709. PQ and HLG transfers are
// tone-mapped, while BT.2020 with an SDR transfer is only converted to BT.709.
TEST(PicturePlan, ConvertsOnlyWhatTheTagsCannotCarry)
{
    struct Case {
        PictureSource source;
        bool deinterlace;
        ColourConversion conversion;
        AVColorSpace matrix;
        AVColorPrimaries primaries;
        bool fullRange;
    };
    // Sets only size, format, colour tags and interlacing, leaving the rest of PictureSource at
    // its defaults.
    const auto source = [](int height, AVPixelFormat format, AVColorPrimaries primaries,
                           AVColorTransferCharacteristic transfer, AVColorSpace matrix, bool interlaced) {
        PictureSource s;
        s.height = height;
        s.format = format;
        s.primaries = primaries;
        s.transfer = transfer;
        s.matrix = matrix;
        s.interlaced = interlaced;
        return s;
    };
    const Case cases[] = {
        // Untagged: what players assume, by size.
        {source(480, AV_PIX_FMT_YUV420P, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, false),
         false, ColourConversion::None, AVCOL_SPC_SMPTE170M, AVCOL_PRI_SMPTE170M, false},
        {source(576, AV_PIX_FMT_YUV420P, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, true),
         true, ColourConversion::None, AVCOL_SPC_SMPTE170M, AVCOL_PRI_BT470BG, false},
        {source(1080, AV_PIX_FMT_YUV420P, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, false),
         false, ColourConversion::None, AVCOL_SPC_BT709, AVCOL_PRI_BT709, false},
        // Tagged SD or HD colour stays as tagged.
        {source(1080, AV_PIX_FMT_YUV420P, AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M, AVCOL_SPC_SMPTE170M, false), false,
         ColourConversion::None, AVCOL_SPC_SMPTE170M, AVCOL_PRI_SMPTE170M, false},
        {source(720, AV_PIX_FMT_YUVJ420P, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, false),
         false, ColourConversion::None, AVCOL_SPC_BT709, AVCOL_PRI_BT709, true},
        // HDR and wide colour become BT.709.
        {source(2160, AV_PIX_FMT_YUV420P10LE, AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084, AVCOL_SPC_BT2020_NCL, false),
         false, ColourConversion::ToneMap, AVCOL_SPC_BT709, AVCOL_PRI_BT709, false},
        {source(1080, AV_PIX_FMT_YUV420P10LE, AVCOL_PRI_BT2020, AVCOL_TRC_ARIB_STD_B67, AVCOL_SPC_BT2020_NCL, true),
         true, ColourConversion::ToneMap, AVCOL_SPC_BT709, AVCOL_PRI_BT709, false},
        {source(1080, AV_PIX_FMT_YUV420P10LE, AVCOL_PRI_BT2020, AVCOL_TRC_BT2020_10, AVCOL_SPC_BT2020_NCL, false),
         false, ColourConversion::ToBt709, AVCOL_SPC_BT709, AVCOL_PRI_BT709, false},
        // RGB gets the matrix the scaler writes with.
        {source(480, AV_PIX_FMT_RGB24, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_SPC_RGB, false), false,
         ColourConversion::None, AVCOL_SPC_SMPTE170M, AVCOL_PRI_SMPTE170M, false},
    };
    for (const Case& c : cases) {
        const PicturePlan plan = ChoosePicturePlan(c.source);
        SCOPED_TRACE(std::to_string(c.source.height) + " " + std::to_string(c.source.format) + " " +
                     std::to_string(c.source.transfer));
        // In every case, deinterlacing follows the source's interlaced flag.
        EXPECT_EQ(plan.deinterlace, c.deinterlace);
        EXPECT_EQ(plan.conversion, c.conversion);
        EXPECT_EQ(plan.matrix, c.matrix);
        EXPECT_EQ(plan.primaries, c.primaries);
        // A full-range (YUVJ) source is flagged so that it can be squeezed, since every plan
        // writes limited range.
        EXPECT_EQ(plan.fullRangeSource, c.fullRange);
        EXPECT_EQ(plan.range, AVCOL_RANGE_MPEG);
        // The graph is needed for deinterlacing or a colour change, and also for a turn, as the
        // next test shows.
        EXPECT_EQ(NeedsFilterGraph(plan), c.deinterlace || c.conversion != ColourConversion::None);
    }
}

TEST(PicturePlan, ReservedAndUnknownColourTagsSayNothing)
{
    // Reserved and unknown enum values are treated as unspecified, so later choices fall back as
    // for an untagged source.
    EXPECT_EQ(KnownPrimaries(AVCOL_PRI_RESERVED0), AVCOL_PRI_UNSPECIFIED);
    EXPECT_EQ(KnownPrimaries(AVCOL_PRI_RESERVED), AVCOL_PRI_UNSPECIFIED);
    // An unknown value cast into the enum.
    EXPECT_EQ(KnownPrimaries(static_cast<AVColorPrimaries>(99)), AVCOL_PRI_UNSPECIFIED);
    EXPECT_EQ(KnownPrimaries(AVCOL_PRI_BT2020), AVCOL_PRI_BT2020);
    EXPECT_EQ(KnownTransfer(AVCOL_TRC_RESERVED0), AVCOL_TRC_UNSPECIFIED);
    EXPECT_EQ(KnownTransfer(AVCOL_TRC_RESERVED), AVCOL_TRC_UNSPECIFIED);
    EXPECT_EQ(KnownTransfer(AVCOL_TRC_SMPTE2084), AVCOL_TRC_SMPTE2084);
    EXPECT_EQ(KnownMatrix(AVCOL_SPC_RESERVED), AVCOL_SPC_UNSPECIFIED);
    EXPECT_EQ(KnownMatrix(AVCOL_SPC_RGB), AVCOL_SPC_RGB);
    // A picture stored on its side needs the filters that turn it.
    PictureSource turned;
    turned.height = 1080;
    turned.format = AV_PIX_FMT_YUV420P;
    turned.turn = PictureTurn::Clockwise;
    EXPECT_TRUE(NeedsFilterGraph(ChoosePicturePlan(turned)));
}
