// SPDX-License-Identifier: GPL-2.0-or-later
// Bit depth, chroma format and frames-only read from an H.264 SPS.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/copy/H264Sps.h"

namespace {

// SPSs as x264 writes them (avcC and Annex B forms), in hex.
struct SpsCase {
    // Each row holds extradata in hex, and the chroma format index, luma bit depth and
    // frame-macroblocks-only flag the reader must return for it.
    std::string name;
    std::string extradata;
    int chromaFormat;
    int lumaBitDepth;
    bool frameMbsOnly;
};

class H264Sps : public testing::TestWithParam<SpsCase> {};

TEST_P(H264Sps, ReadsFormatDepthAndFieldCoding)
{
    const SpsCase& c = GetParam();
    std::vector<std::uint8_t> bytes;
    // Two hex digits make each byte; the i + 1 bound drops an odd trailing digit instead of
    // reading past the string.
    for (std::size_t i = 0; i + 1 < c.extradata.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(c.extradata.substr(i, 2), nullptr, 16)));
    }
    // The same reader must accept both the avcC record and the start-coded Annex B stream, as the
    // first two rows require.
    const std::optional<H264SpsFacts> sps = ReadH264Sps(bytes.data(), bytes.size());
    ASSERT_TRUE(sps.has_value());
    EXPECT_EQ(sps->chromaFormat, c.chromaFormat);
    EXPECT_EQ(sps->lumaBitDepth, c.lumaBitDepth);
    EXPECT_EQ(sps->frameMbsOnly, c.frameMbsOnly);
}

// In H.264 terms, chroma format 1 is 4:2:0 and 2 is 4:2:2; frameMbsOnly false marks the interlaced
// row.
INSTANTIATE_TEST_SUITE_P(
    X264, H264Sps,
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

TEST(H264Sps, NothingWithoutAnSps)
{
    const std::uint8_t pps[] = {0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0xCB};
    EXPECT_FALSE(ReadH264Sps(pps, sizeof pps).has_value());
    // Bytes with no SPS, and a null, zero-length buffer, both give no facts rather than a
    // default-filled result.
    EXPECT_FALSE(ReadH264Sps(nullptr, 0).has_value());
}

}  // namespace
