// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/AudioPlacement.h"
#include "engine/decode/DamagedData.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/video/EncoderTimeBase.h"
#include "engine/picture/LetterboxFit.h"
#include "engine/picture/PicturePlan.h"
#include "engine/input/TimestampContinuity.h"
#include "engine/transcode/TranscodeProgress.h"
#include "engine/video/AverageRate.h"
#include "engine/video/LastPicture.h"

TEST(LetterboxFit, FitsTheDisplayedShapeAndCentresWithEvenValues)
{
    struct Case {
        int sourceWidth, sourceHeight, aspectNum, aspectDen, outWidth, outHeight;
        LetterboxFit expected;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1, 640, 480, {640, 360, 0, 60}},       // wider source: letterbox
        {640, 480, 1, 1, 1280, 720, {960, 720, 160, 0}},       // narrower source: pillarbox
        {1440, 1080, 1, 1, 1920, 1080, {1440, 1080, 240, 0}},  // 4:3 into 16:9
        {1280, 720, 1, 1, 800, 600, {800, 450, 0, 74}},        // 16:9 into 4:3: odd offset rounded down
        {1279, 719, 1, 1, 1280, 720, {1280, 718, 0, 0}},       // same-as-source, rounded up output
        {320, 240, 0, 1, 320, 240, {320, 240, 0, 0}},          // unknown sample aspect: square
        {2000, 2, 1, 1, 320, 240, {320, 2, 0, 118}},           // a strip never fits to nothing
        {2, 2000, 1, 1, 320, 240, {2, 240, 158, 0}},
        {720, 576, 64, 45, 1280, 720, {1280, 720, 0, 0}},   // 16:9 PAL DVD fills an HD frame
        {720, 576, 16, 15, 1280, 720, {960, 720, 160, 0}},  // 4:3 PAL: pillarboxed as 4:3
        {720, 480, 32, 27, 1280, 720, {1280, 720, 0, 0}},   // 16:9 NTSC DVD
        {1440, 1080, 4, 3, 1280, 720, {1280, 720, 0, 0}},   // HDV
        {1440, 1080, 4, 3, 640, 480, {640, 360, 0, 60}},    // HDV into 4:3: letterboxed as 16:9
        {720, 576, 64, 45, 320, 240, {320, 180, 0, 30}},
        // The widest sample aspect a file holds on a picture as wide as FFmpeg decodes.
        {2000000, 1, INT32_MAX, 1, 3840, 2160, {3840, 2, 0, 1078}},
        {1, 2000000, 1, INT32_MAX, 3840, 2160, {2, 2160, 1918, 0}},
    };
    for (const Case& c : cases) {
        const LetterboxFit fit =
            ComputeLetterboxFit(c.sourceWidth, c.sourceHeight, c.aspectNum, c.aspectDen, c.outWidth, c.outHeight);
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " " +
                     std::to_string(c.aspectNum) + ":" + std::to_string(c.aspectDen));
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        for (const int value : {fit.width, fit.height, fit.x, fit.y}) {
            EXPECT_EQ(value % 2, 0);
        }
        EXPECT_LE(fit.x + fit.width, c.outWidth);
        EXPECT_LE(fit.y + fit.height, c.outHeight);
    }
}

TEST(SameAsSourceBitRate, FollowsThePixelRateAboveAFloor)
{
    struct Case {
        std::int64_t sourceRate;
        int sourceWidth, sourceHeight;
        double sourceFps;
        int outWidth, outHeight;
        double outFps;
        std::int64_t expected;
    };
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
        EXPECT_EQ(plan.deinterlace, c.deinterlace);
        EXPECT_EQ(plan.conversion, c.conversion);
        EXPECT_EQ(plan.matrix, c.matrix);
        EXPECT_EQ(plan.primaries, c.primaries);
        EXPECT_EQ(plan.fullRangeSource, c.fullRange);
        EXPECT_EQ(plan.range, AVCOL_RANGE_MPEG);
        EXPECT_EQ(NeedsFilterGraph(plan), c.deinterlace || c.conversion != ColourConversion::None);
    }
}

TEST(PicturePlan, ReservedAndUnknownColourTagsSayNothing)
{
    EXPECT_EQ(KnownPrimaries(AVCOL_PRI_RESERVED0), AVCOL_PRI_UNSPECIFIED);
    EXPECT_EQ(KnownPrimaries(AVCOL_PRI_RESERVED), AVCOL_PRI_UNSPECIFIED);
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

TEST(EncoderTimeBase, ListRatesGiveTheirTimeBases)
{
    struct Case {
        double rate;
        int num, den;
    };
    const Case cases[] = {{8, 1001, 8008},       {25, 1001, 25025}, {29.97, 1001, 30000},
                          {23.975, 1001, 24000}, {50, 1, 50},       {60, 1, 60}};
    for (const Case& c : cases) {
        const auto timeBase = EncoderTimeBaseForRate(c.rate);
        ASSERT_TRUE(timeBase.has_value()) << c.rate;
        EXPECT_EQ(timeBase->num, c.num) << c.rate;
        EXPECT_EQ(timeBase->den, c.den) << c.rate;
    }
    EXPECT_FALSE(EncoderTimeBaseForRate(0.0).has_value());
    EXPECT_FALSE(EncoderTimeBaseForRate(12.5).has_value());
}

TEST(TranscodeProgress, TakesTheLaterStreamAndClamps)
{
    EXPECT_EQ(ComputeProgressPercent(5.0, 2.0, 10.0), 50);
    EXPECT_EQ(ComputeProgressPercent(2.0, 5.55, 10.0), 55);
    EXPECT_EQ(ComputeProgressPercent(12.0, 0.0, 10.0), 100);
    EXPECT_EQ(ComputeProgressPercent(-3.0, -1.0, 10.0), 0);
    EXPECT_EQ(ComputeProgressPercent(5.0, 5.0, 0.0), 0);
    // The same times as source seconds done: within 0..length, unbounded
    // for an unknown length.
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(2.0, 5.55, 10.0), 5.55);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(12.0, 0.0, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(-3.0, -1.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(5.0, 7.0, 0.0), 7.0);
}

TEST(TimestampContinuity, JumpsBeyondTheLimitsMoveTheTimeline)
{
    constexpr std::int64_t kFrame = 40'000;  // 25 fps
    constexpr std::int64_t kHour = 3'600'000'000;
    struct Step {
        int stream;
        std::int64_t dts;
        std::int64_t offset;  // expected offset after the packet
    };
    struct Case {
        const char* what;
        bool discontinuousFormat;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"steady", true, {{0, 0, 0}, {0, kFrame, 0}, {1, 20'000, 0}, {0, 2 * kFrame, 0}}},
        {"a restart (joined files) moves both streams",
         true,
         {{0, 5'000'000, 0}, {1, 5'000'000, 0}, {0, 1'400'000, 3'640'000}, {1, 1'400'000 + 41'000, 3'640'000}}},
        {"one damaged timestamp goes and comes back",
         true,
         {{0, 0, 0}, {1, 10'000, 0}, {0, kFrame + 10 * kHour, -10 * kHour}, {1, 30'000, 0}, {0, 2 * kFrame, 0}}},
        {"a 5 s gap in a restarting format is content", true, {{0, 0, 0}, {0, 5'000'000, 0}}},
        {"a small step back in a restarting format is a restart", true, {{0, 1'000'000, 0}, {0, 500'000, 540'000}}},
        {"other formats: only a jump beyond the input's length",
         false,
         {{0, 0, 0}, {0, 8'000'000, 0}, {0, 8'000'000 - 2'000'000, 0}, {0, 10 * kHour, -(10 * kHour) + 6'040'000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimestampContinuity continuity = TimestampContinuity::ForInput(c.discontinuousFormat, 9'000'000);
        for (const Step& step : c.steps) {
            EXPECT_EQ(continuity.Place(step.stream, step.dts, step.stream == 0 ? kFrame : kFrame / 2), step.offset);
        }
    }
}

TEST(TimestampContinuity, DamagedTimesAtTheEndsOfTheRangeSaturate)
{
    TimestampContinuity restarting = TimestampContinuity::ForInput(true, 9'000'000);
    EXPECT_EQ(restarting.Place(0, INT64_MAX, 40'000), 0);
    EXPECT_EQ(restarting.Place(0, INT64_MIN, 40'000), INT64_MAX);
    // The next sane time goes on where the stream was expected.
    EXPECT_EQ(restarting.Place(0, 0, 40'000), 39'999);
    // A stated length at the end of the range allows every jump.
    TimestampContinuity longest = TimestampContinuity::ForInput(false, INT64_MAX);
    EXPECT_EQ(longest.Place(0, 0, 40'000), 0);
    EXPECT_EQ(longest.Place(0, INT64_MAX, 40'000), 0);
}

TEST(AudioPlacement, FillsHolesCutsOverlapsAndLeavesJitter)
{
    struct Case {
        std::int64_t expected, actual;
        AudioPlacement placement;
    };
    // Tolerance 1 323 samples (30 ms at 44.1 kHz), limit 441 000 (10 s).
    const Case cases[] = {
        {0, 0, {0, 0, 0}},
        {1000, 2000, {0, 0, 0}},             // jitter
        {0, 88'200, {88'200, 0, 0}},         // a 2 s late start
        {44'100, 176'400, {132'300, 0, 0}},  // a 3 s hole
        {88'200, 44'100, {0, 44'100, 0}},    // an overlap
        {0, 441'000, {0, 0, -441'000}},      // a jump: a broken clock
        {441'000, 0, {0, 0, 441'000}},
        // Damaged timestamps anywhere in the range: still a jump, never an overflow.
        {1, INT64_MIN, {0, 0, INT64_MAX}},
        {INT64_MIN, INT64_MAX, {0, 0, -INT64_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expected) + " -> " + std::to_string(c.actual));
        const AudioPlacement placement = PlaceAudioFrame(c.expected, c.actual, 1'323, 441'000);
        EXPECT_EQ(placement.silenceSamples, c.placement.silenceSamples);
        EXPECT_EQ(placement.dropSamples, c.placement.dropSamples);
        EXPECT_EQ(placement.shift, c.placement.shift);
    }
}

TEST(DisplayMatrix, QuarterTurnsAndMirrorsAreRecognised)
{
    constexpr int kOne = 1 << 16;
    const auto matrix = [](int a, int b, int c, int d) { return DisplayMatrix{a, b, 0, c, d, 0, 0, 0, 1 << 30}; };
    const AVRational even{1, 1};
    const struct {
        const char* what;
        DisplayMatrix matrix;
        std::optional<PictureTurn> turn;
        AVRational stretch;  // of each stored pixel, width over height
    } cases[] = {
        {"identity", matrix(kOne, 0, 0, kOne), PictureTurn::None, even},
        {"a phone held upright (-90)", matrix(0, kOne, -kOne, 0), PictureTurn::Clockwise, even},
        {"180", matrix(-kOne, 0, 0, -kOne), PictureTurn::HalfTurn, even},
        {"+90", matrix(0, -kOne, kOne, 0), PictureTurn::Counterclockwise, even},
        {"mirrored left to right", matrix(-kOne, 0, 0, kOne), PictureTurn::MirrorLeftRight, even},
        {"mirrored top to bottom", matrix(kOne, 0, 0, -kOne), PictureTurn::MirrorUpDown, even},
        {"transposed", matrix(0, kOne, kOne, 0), PictureTurn::Transpose, even},
        {"anti-transposed", matrix(0, -kOne, -kOne, 0), PictureTurn::AntiTranspose, even},
        {"fixed-point rounding", matrix(3, kOne - 2, -kOne + 1, -4), PictureTurn::Clockwise, even},
        {"45 degrees", matrix(46341, 46341, -46341, 46341), std::nullopt, even},
        {"scaled evenly", matrix(2 * kOne, 0, 0, 2 * kOne), PictureTurn::None, even},
        {"scaled in width: pixels twice as wide", matrix(2 * kOne, 0, 0, kOne), PictureTurn::None, AVRational{2, 1}},
        {"scaled in height, upside down", matrix(-kOne, 0, 0, -3 * kOne / 2), PictureTurn::HalfTurn, AVRational{2, 3}},
        // The stored width becomes the shown height: it is still the width
        // that is stretched.
        {"-90 with non-square pixels", matrix(0, 2 * kOne, -kOne, 0), PictureTurn::Clockwise, AVRational{2, 1}},
        {"+90 with non-square pixels", matrix(0, -kOne, 3 * kOne / 4, 0), PictureTurn::Counterclockwise,
         AVRational{4, 3}},
        {"transposed and scaled", matrix(0, kOne / 2, kOne, 0), PictureTurn::Transpose, AVRational{1, 2}},
        {"scaled with rounding", matrix(2 * kOne + 1, 5, -3, kOne - 1), PictureTurn::None, AVRational{131073, 65535}},
        {"a side squeezed to nothing", matrix(kOne, 0, 0, 1), std::nullopt, even},
        {"a perspective", DisplayMatrix{kOne, 0, 1, 0, kOne, 0, 0, 0, 1 << 30}, std::nullopt, even},
        {"singular", matrix(0, 0, 0, 0), std::nullopt, even},
        // Entries are the file's own 32-bit numbers.
        {"the lowest entries", matrix(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN), std::nullopt, even},
        {"the highest entries", matrix(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), std::nullopt, even},
        {"a lowest entry off the diagonal", matrix(kOne, INT32_MIN, 0, kOne), std::nullopt, even},
        {"the lowest entries across", matrix(0, INT32_MIN, INT32_MIN, 0), PictureTurn::AntiTranspose, even},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TurnOfMatrix(c.matrix), c.turn) << c.what;
        const AVRational stretch = PixelStretchOfMatrix(c.matrix);
        EXPECT_EQ(av_cmp_q(stretch, c.stretch), 0) << c.what << ": " << stretch.num << "/" << stretch.den;
    }
    // A "rotate" tag counts clockwise, as phones wrote it.
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(90)), PictureTurn::Clockwise);
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(270)), PictureTurn::Counterclockwise);
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(180)), PictureTurn::HalfTurn);
    for (const PictureTurn turn :
         {PictureTurn::Clockwise, PictureTurn::Counterclockwise, PictureTurn::Transpose, PictureTurn::AntiTranspose}) {
        EXPECT_TRUE(SwapsSides(turn));
    }
    for (const PictureTurn turn :
         {PictureTurn::None, PictureTurn::HalfTurn, PictureTurn::MirrorLeftRight, PictureTurn::MirrorUpDown}) {
        EXPECT_FALSE(SwapsSides(turn));
    }
}

// The pixels' shape with a matrix's stretch folded in: from the container's
// aspect, else the pictures', and never the stretch twice where FFmpeg's MP4
// reader already put it into the stream's aspect.
TEST(DisplayMatrix, StretchIsFoldedIntoThePixelsShapeOnce)
{
    constexpr int kOne = 1 << 16;
    const auto display = [](int a, int b, int c, int d) {
        VideoDisplay shown;
        shown.matrix = DisplayMatrix{a, b, 0, c, d, 0, 0, 0, 1 << 30};
        shown.turn = TurnOfMatrix(*shown.matrix);
        shown.stretch = PixelStretchOfMatrix(*shown.matrix);
        return shown;
    };
    const VideoDisplay none;
    const VideoDisplay clockwise = display(0, kOne, -kOne, 0);
    const VideoDisplay wideTurned = display(0, 2 * kOne, -kOne, 0);  // the reader says 1:2
    const VideoDisplay wide = display(2 * kOne, 0, 0, kOne);         // the reader says 2:1
    const VideoDisplay slanted = display(46341, 92682, -46341, 46341);
    const AVRational unknown{0, 1};
    const struct {
        const char* what;
        AVRational stream, picture;
        const VideoDisplay& display;
        AVRational expected;
    } cases[] = {
        {"nothing known", unknown, unknown, none, unknown},
        {"the pictures' own", unknown, AVRational{16, 11}, none, AVRational{16, 11}},
        {"the container's first", AVRational{4, 3}, AVRational{16, 11}, clockwise, AVRational{4, 3}},
        {"an unstretched turn keeps the shape", unknown, AVRational{8, 9}, clockwise, AVRational{8, 9}},
        {"the reader's 1:2 of a stretched turn is the matrix's", AVRational{1, 2}, AVRational{1, 1}, wideTurned,
         AVRational{2, 1}},
        {"a stretched turn, the container square", AVRational{1, 1}, AVRational{1, 1}, wideTurned, AVRational{2, 1}},
        {"a stretched turn, nothing else known", unknown, unknown, wideTurned, AVRational{2, 1}},
        {"a stretched turn of wide pixels", unknown, AVRational{4, 3}, wideTurned, AVRational{8, 3}},
        {"the reader's 2:1 of a stretch is the matrix's", AVRational{2, 1}, AVRational{1, 1}, wide, AVRational{2, 1}},
        {"a stretch of the container's own shape", AVRational{3, 2}, unknown, wide, AVRational{3, 1}},
        {"a matrix not read leaves the reader's aspect", AVRational{1, 2}, AVRational{1, 1}, slanted, AVRational{1, 2}},
    };
    for (const auto& c : cases) {
        const AVRational folded = StoredSampleAspect(c.stream, c.picture, c.display);
        EXPECT_EQ(av_cmp_q(folded, c.expected), 0) << c.what << ": " << folded.num << "/" << folded.den;
        EXPECT_EQ(folded.num == 0, c.expected.num == 0) << c.what;
    }
}

TEST(DamagedData, BadDataIsSkippedOtherErrorsFail)
{
    for (const int error : {AVERROR_INVALIDDATA, AVERROR(EINVAL), AVERROR_PATCHWELCOME}) {
        EXPECT_TRUE(IsDamagedDataError(error)) << error;
    }
    for (const int error : {AVERROR(ENOMEM), AVERROR(EIO), AVERROR_BUG, AVERROR_EXIT}) {
        EXPECT_FALSE(IsDamagedDataError(error)) << error;
    }
    const struct {
        std::int64_t damaged, packets;
        bool mostly;
    } shares[] = {{0, 0, false}, {1, 100, false}, {50, 100, false}, {51, 100, true}, {3, 3, true}, {1, 0, false}};
    for (const auto& c : shares) {
        EXPECT_EQ(IsMostlyDamaged(c.damaged, c.packets), c.mostly) << c.damaged << " of " << c.packets;
    }
}

TEST(DamagedData, SourceEndsEarlyWhenItsDataStopsShortOfItsLength)
{
    const struct {
        bool readError;
        double read, stated;
        bool early;
    } cases[] = {
        {true, 4.0, 14.0, true},                                 // a cut-off download
        {true, 4.0, 0.0, true},                                  // a read error, no stated length
        {true, 13.8, 14.0, false},                               // an error in the last packet only
        {false, 3.1, 5.0, true},                                 // a demuxer that ends a cut file cleanly
        {false, 9.5, 10.0, false},                               // a stated length a little off
        {false, 590.0, 600.0, false},                            // 2 % of a long file
        {false, 580.0, 600.0, true},  {false, 4.0, 0.0, false},  // no stated length: nothing to hold it to
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsEarly(c.readError, c.read, c.stated), c.early)
            << c.read << " of " << c.stated << (c.readError ? " after an error" : "");
    }
}

// A cut is judged by what was read: the packets' times as they say, or the
// output where packets carry none; it is told at what the output shows.
TEST(DamagedData, CutIsJudgedByWhatWasRead)
{
    const struct {
        const char* what;
        bool readError;
        ReadExtent read;
        double stated;
        std::optional<double> toldAt;  // empty: no cut
    } cases[] = {
        {"all read", false, {24.0, 24.0, 24.0}, 24.0, std::nullopt},
        {"packets without times, all converted", false, {0.0, 0.0, 24.0}, 24.0, std::nullopt},
        {"a cut file", false, {3.1, 3.1, 3.1}, 5.0, 3.1},
        {"a cut file without times", true, {0.0, 0.0, 4.0}, 14.0, 4.0},
        {"a last packet seconds long, all read", false, {7.9, 2.2, 2.2}, 7.9, std::nullopt},
        {"a cut file whose last packet is seconds long", false, {8.1, 2.3, 2.3}, 31.0, 2.3},
    };
    for (const auto& c : cases) {
        const std::optional<SourceCut> cut = JudgeCut(c.readError, c.read, c.stated);
        ASSERT_EQ(cut.has_value(), c.toldAt.has_value()) << c.what;
        if (cut) {
            EXPECT_DOUBLE_EQ(cut->readSeconds, *c.toldAt) << c.what;
            EXPECT_DOUBLE_EQ(cut->statedSeconds, c.stated) << c.what;
        }
    }
}

// The last picture lasts a frame's usual length, or as long as its packet
// says while the sound still plays.
TEST(LastPicture, HeldNoLongerThanAFrameOrTheSound)
{
    const struct {
        const char* what;
        double usual, stated, sound, end;
    } cases[] = {
        {"a usual last frame", 2.16, 2.16, 2.24, 2.16},
        {"a damaged length, the sound a little longer", 2.16, 7.92, 2.24, 2.24},
        {"a damaged length, no sound", 2.16, 7.92, 0.0, 2.16},
        {"a still picture under a long sound", 1.04, 60.0, 60.0, 60.0},
        {"a still picture longer than the sound", 1.04, 60.0, 30.0, 30.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LastPictureEnd(c.usual, c.stated, c.sound), c.end) << c.what;
    }
}

// The stated average rate stands unless the index shows the frames coming
// far faster: then a long last sample stretched the length.
TEST(AverageRate, IndexRateWhenALongLastSampleStretchedTheLength)
{
    const struct {
        const char* what;
        double stated;
        std::int64_t frames;
        double seconds;
        double rate;
    } cases[] = {
        {"a steady 25 fps", 25.0, 56, 2.2, 25.0},
        {"a last sample of 5.8 s", 7.07, 56, 2.2, 25.0},
        {"variable rate, a little off", 29.5, 300, 9.9, 29.5},
        {"an index of key frames only", 25.0, 11, 10.0, 25.0},
        {"no index", 7.07, 0, 0.0, 7.07},
        {"one entry", 7.07, 1, 0.0, 7.07},
        {"no stated rate", 0.0, 56, 2.2, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TrustedAverageRate(c.stated, c.frames, c.seconds), c.rate) << c.what;
    }
}
