// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a copied H.264 stream's sequence parameter set says about its
// pictures, read from the stream's extradata (avcC, or Annex B start codes
// as a transport stream's demuxer gives them).

#include <cstddef>
#include <cstdint>
#include <optional>

struct H264SpsFacts {
    int profile = 0;
    int chromaFormat = 1;  // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
    int lumaBitDepth = 8;
    int chromaBitDepth = 8;
    bool frameMbsOnly = true;  // false: fields may be coded
};

// The first SPS in the extradata; nothing when there is none or it is cut short.
std::optional<H264SpsFacts> ReadH264Sps(const std::uint8_t* data, std::size_t size);
