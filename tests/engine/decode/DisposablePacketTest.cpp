// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/decode/DisposablePacket.h"

namespace {

// One row of the table: the codec and framing the packet is read with, the byte width of each
// length prefix, the count of temporal sub-layers, the raw packet bytes, and whether
// IsDisposablePayload should call the packet disposable.
struct NalCase {
    std::string name;
    AVCodecID codec;
    NalFraming framing;
    // Only length-prefixed rows read this, with 4 or 2; Annex B and unread rows carry 0.
    int lengthSize;
    // Used by the HEVC rows, where 1 or 2 layers fix which temporal id is the top one; 0,
    // sub-layers unknown, is expected to make nothing disposable. H.264 rows leave it 0.
    int temporalLayers;
    // The whole packet with its prefixes or start codes, so {0, 0, 0, 3, ...} is a 4-byte length
    // of 3 followed by a 3-byte NAL unit.
    std::vector<std::uint8_t> data;
    bool disposable;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in NalCase's namespace;
// a failing case then shows its name instead of a dump of its bytes.
void PrintTo(const NalCase& c, std::ostream* out)
{
    *out << c.name;
}

// A fixture without state, named as the suite the instantiation below refers to.
class DisposablePacket : public testing::TestWithParam<NalCase> {};

TEST_P(DisposablePacket, ReadFromTheNalHeaders)
{
    const NalCase& c = GetParam();
    // The four case values go in the order NalLayout takes them.
    const NalLayout layout{c.codec, c.framing, c.lengthSize, c.temporalLayers};
    // For H.264 every slice must have nal_ref_idc 0: 0x01 gives (0x01 >> 5) & 3 = 0 and passes,
    // 0x21 gives 1 and fails, and a packet with no slice (SEI alone), a parameter set, a length
    // past the end or no start code is not disposable. For HEVC with 2 layers, second byte 0x01 is
    // temporal id 0, below the top id 1, so the picture may still be referenced; 0x02 is id 1 and
    // disposable.
    EXPECT_EQ(IsDisposablePayload(c.data, layout), c.disposable);
}

// H.264 NAL header: forbidden bit, nal_ref_idc (2 bits), type (5 bits).
// 0x01: non-reference slice; 0x21/0x41/0x61: reference slices; 0x65: IDR;
// 0x06: SEI; 0x09: delimiter; 0x67: SPS. HEVC: two header bytes, the type
// in bits 1-6 of the first, temporal id + 1 in the low bits of the second:
// 0x00 TRAIL_N, 0x02 TRAIL_R, 0x10 RASL_N, 0x14 a reserved type, 0x42 the
// SPS, 0x4E a prefix SEI.
INSTANTIATE_TEST_SUITE_P(
    NalUnits, DisposablePacket,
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

}  // namespace
