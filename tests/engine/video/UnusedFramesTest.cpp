// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/decode/DisposablePacket.h"
#include "engine/video/UnusedFrames.h"

namespace {

struct SkipCase {
    std::string name;
    SlotQuery query;
    bool skip;
};

void PrintTo(const SkipCase& c, std::ostream* out)
{
    *out << c.name;
}

class PacketSkip : public testing::TestWithParam<SkipCase> {};

TEST_P(PacketSkip, OnlyDisposableFramesTheGridHasNoSlotFor)
{
    EXPECT_EQ(MaySkipPacket(GetParam().query), GetParam().skip);
}

// 60 fps to 25: source frame i lies at i / 2.4 slots; frame 7 (2.917) and
// frame 8 (3.333) both round to slot 3, so frame 7 fills none.
INSTANTIATE_TEST_SUITE_P(Grid, PacketSkip,
                         testing::Values(SkipCase{"LaterFrameInTheSameSlot", {3, 3, true, 2, true}, true},
                                         SkipCase{"NotDisposable", {3, 3, true, 2, false}, false},
                                         SkipCase{"LaterFrameInTheNextSlot", {2, 3, true, 2, true}, false},
                                         SkipCase{"NoLaterFrameKnownYet", {3, std::nullopt, true, 2, true}, false},
                                         SkipCase{"NoTime", {std::nullopt, 3, true, 2, true}, false},
                                         // The first frame fills the grid from slot 0, whatever its slot.
                                         SkipCase{"NoEarlierFrame", {3, 3, false, 0, true}, false},
                                         // Behind the grid: the slots it rounds to are filled already.
                                         SkipCase{"SlotAlreadyFilled", {4, 6, true, 6, true}, true},
                                         SkipCase{"NextOneReachesTheFreeSlot", {4, 7, true, 6, true}, false},
                                         SkipCase{"LaterTimeInAnEarlierSlot", {3, 2, true, 0, true}, false}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

struct NalCase {
    std::string name;
    AVCodecID codec;
    NalFraming framing;
    int lengthSize;
    int temporalLayers;
    std::vector<std::uint8_t> data;
    bool disposable;
};

void PrintTo(const NalCase& c, std::ostream* out)
{
    *out << c.name;
}

class Disposable : public testing::TestWithParam<NalCase> {};

TEST_P(Disposable, ReadFromTheNalHeaders)
{
    const NalCase& c = GetParam();
    const NalLayout layout{c.codec, c.framing, c.lengthSize, c.temporalLayers};
    EXPECT_EQ(IsDisposablePayload(c.data, layout), c.disposable);
}

// H.264 NAL header: forbidden bit, nal_ref_idc (2 bits), type (5 bits).
// 0x01: non-reference slice; 0x21/0x41/0x61: reference slices; 0x65: IDR;
// 0x06: SEI; 0x09: delimiter; 0x67: SPS. HEVC: two header bytes, the type
// in bits 1-6 of the first, temporal id + 1 in the low bits of the second:
// 0x00 TRAIL_N, 0x02 TRAIL_R, 0x10 RASL_N, 0x14 a reserved type, 0x42 the
// SPS, 0x4E a prefix SEI.
INSTANTIATE_TEST_SUITE_P(
    NalUnits, Disposable,
    testing::Values(
        NalCase{"H264LengthPrefixedNonReference",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 3, 0x01, 0x9A, 0x02},
                true},
        NalCase{"H264LengthPrefixedReference",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 3, 0x21, 0x9A, 0x02},
                false},
        NalCase{"H264DelimiterSeiAndNonReference",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                2,
                0,
                {0, 2, 0x09, 0x30, 0, 2, 0x06, 0x05, 0, 2, 0x01, 0x9A},
                true},
        NalCase{"H264OneReferenceSliceOfTwo",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 2, 0x01, 0x9A, 0, 0, 0, 2, 0x41, 0x9A},
                false},
        NalCase{"H264SeiAlone", AV_CODEC_ID_H264, NalFraming::LengthPrefixed, 4, 0, {0, 0, 0, 2, 0x06, 0x05}, false},
        NalCase{"H264InBandParameterSet",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 2, 0x67, 0x64, 0, 0, 0, 2, 0x01, 0x9A},
                false},
        NalCase{"H264IdrWithZeroRefIdcIsMalformed",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 2, 0x05, 0x88},
                false},
        NalCase{"H264LengthPastTheEnd",
                AV_CODEC_ID_H264,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 9, 0x01, 0x9A},
                false},
        NalCase{"H264AnnexBNonReference",
                AV_CODEC_ID_H264,
                NalFraming::AnnexB,
                0,
                0,
                {0, 0, 0, 1, 0x09, 0x30, 0, 0, 1, 0x01, 0x9A, 0x00, 0x00, 0x03, 0x01, 0},
                true},
        NalCase{"H264AnnexBReference",
                AV_CODEC_ID_H264,
                NalFraming::AnnexB,
                0,
                0,
                {0, 0, 1, 0x01, 0x9A, 0, 0, 1, 0x61, 0x9A},
                false},
        NalCase{"H264AnnexBNoStartCode", AV_CODEC_ID_H264, NalFraming::AnnexB, 0, 0, {0x01, 0x9A, 0x02}, false},
        NalCase{"HevcTrailNonReference",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                1,
                {0, 0, 0, 3, 0x00, 0x01, 0xAF},
                true},
        NalCase{"HevcTrailReference",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                1,
                {0, 0, 0, 3, 0x02, 0x01, 0xAF},
                false},
        NalCase{"HevcRaslNonReferenceWithSei",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                1,
                {0, 0, 0, 3, 0x4E, 0x01, 0x05, 0, 0, 0, 3, 0x10, 0x01, 0xAF},
                true},
        // A lower sub-layer's non-reference picture may be referenced by a
        // higher sub-layer.
        NalCase{"HevcNonReferenceBelowTheTopSubLayer",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                2,
                {0, 0, 0, 3, 0x00, 0x01, 0xAF},
                false},
        NalCase{"HevcNonReferenceTopSubLayer",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                2,
                {0, 0, 0, 3, 0x00, 0x02, 0xAF},
                true},
        NalCase{"HevcSubLayersUnknown",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                0,
                {0, 0, 0, 3, 0x00, 0x01, 0xAF},
                false},
        NalCase{"HevcReservedNonReferenceType",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                1,
                {0, 0, 0, 3, 0x14, 0x01, 0xAF},
                false},
        NalCase{"HevcParameterSet",
                AV_CODEC_ID_HEVC,
                NalFraming::LengthPrefixed,
                4,
                1,
                {0, 0, 0, 3, 0x42, 0x01, 0x01, 0, 0, 0, 3, 0x00, 0x01, 0xAF},
                false},
        NalCase{"UnreadFraming", AV_CODEC_ID_H264, NalFraming::None, 0, 0, {0, 0, 0, 3, 0x01, 0x9A, 0x02}, false}),
    [](const testing::TestParamInfo<NalCase>& info) { return info.param.name; });

TEST(PresentationWindow, TellsTheNearestLaterTimeAndHowManyLaterCameFirst)
{
    PresentationWindow window;
    // Decoding order of I0 P4 B2 b1 b3 in ticks of 10.
    for (const std::int64_t time : {0, 40, 20}) {
        window.Add(time);
    }
    const PresentationWindow::Neighbours b1 = window.Around(10);
    EXPECT_EQ(b1.later, 20);
    EXPECT_EQ(b1.laterCount, 2);
    EXPECT_FALSE(b1.repeated);
    EXPECT_TRUE(window.Around(20).repeated);
    EXPECT_FALSE(window.Around(50).later.has_value());
    EXPECT_EQ(window.last(), 20);
}

}  // namespace
