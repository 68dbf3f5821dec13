// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Whether a compressed video packet is one no other frame depends on, so
// leaving it undecoded changes no other picture. Told by the demuxer (MP4's
// sample dependency flags) or read from the packet's NAL headers: H.264
// slices with nal_ref_idc 0, HEVC sub-layer non-reference slices of the
// highest sub-layer. Anything unclear counts as depended on.

#include <cstdint>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
}

enum class NalFraming { None, AnnexB, LengthPrefixed };

// How a stream's packets carry their NAL units, read once from its
// parameters.
struct NalLayout {
    AVCodecID codec = AV_CODEC_ID_NONE;
    NalFraming framing = NalFraming::None;  // None: the codec is not read
    int lengthSize = 0;                     // bytes of each NAL's length (LengthPrefixed)
    int temporalLayers = 0;                 // HEVC: sub-layers in the stream; 0 when unknown
};

NalLayout ReadNalLayout(const AVCodecParameters& parameters);

// True only when every NAL unit of the data is understood and none of them
// is referenced by another frame or sets up later ones.
bool IsDisposablePayload(std::span<const std::uint8_t> data, const NalLayout& layout);

// The packet's flag from the demuxer, else its NAL units.
bool IsDisposablePacket(const AVPacket& packet, const NalLayout& layout);
