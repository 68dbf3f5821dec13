// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/decode/DisposablePacket.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/ffmpeg/NalUnits.h"

namespace {

using Bytes = NalBytes;

// What one NAL unit says about its packet.
enum class NalVerdict { Disposable, Neutral, Depended };

NalVerdict H264Verdict(Bytes nal)
{
    if (nal.empty() || (nal[0] & 0x80U) != 0) {
        return NalVerdict::Depended;
    }
    const unsigned type = H264NalType(nal[0]);
    const unsigned refIdc = (nal[0] >> 5U) & 0x3U;
    switch (type) {
    case 1:  // a slice of a non-IDR picture
        return refIdc == 0 ? NalVerdict::Disposable : NalVerdict::Depended;
    case 6:   // SEI
    case 9:   // access unit delimiter
    case 12:  // filler
        return NalVerdict::Neutral;
    default:  // IDR, data partitions, parameter sets, ends of stream, extensions
        return NalVerdict::Depended;
    }
}

NalVerdict HevcVerdict(Bytes nal, int temporalLayers)
{
    if (nal.size() < 2 || (nal[0] & 0x80U) != 0) {
        return NalVerdict::Depended;
    }
    const unsigned type = (nal[0] >> 1U) & 0x3FU;
    const unsigned layer = ((nal[0] & 0x1U) << 5U) | (nal[1] >> 3U);
    const unsigned temporalIdPlus1 = nal[1] & 0x7U;
    if (layer != 0 || temporalIdPlus1 == 0) {
        return NalVerdict::Depended;
    }
    if (type < 32) {
        // TRAIL_N, TSA_N, STSA_N, RADL_N, RASL_N: not referenced within their
        // sub-layer; higher sub-layers may still refer to them, so only the
        // highest sub-layer's are free.
        const bool subLayerNonReference = type <= 8 && type % 2 == 0;
        const bool highestSubLayer = temporalLayers > 0 && static_cast<int>(temporalIdPlus1) == temporalLayers;
        return subLayerNonReference && highestSubLayer ? NalVerdict::Disposable : NalVerdict::Depended;
    }
    switch (type) {
    case 35:  // access unit delimiter
    case 38:  // filler
    case 39:  // prefix SEI
    case 40:  // suffix SEI
        return NalVerdict::Neutral;
    default:  // parameter sets, ends of sequence or stream, unspecified
        return NalVerdict::Depended;
    }
}

// The NAL units of the data; nothing when the framing does not hold.
std::optional<std::vector<Bytes>> SplitNals(Bytes data, const NalLayout& layout)
{
    if (layout.framing == NalFraming::LengthPrefixed) {
        return SplitLengthPrefixed(data, static_cast<std::size_t>(layout.lengthSize));
    }
    return SplitAnnexB(data);
}

}  // namespace

NalLayout ReadNalLayout(const AVCodecParameters& parameters)
{
    NalLayout layout;
    layout.codec = parameters.codec_id;
    const Bytes extra(parameters.extradata, parameters.extradata != nullptr ? parameters.extradata_size : 0);
    if (parameters.codec_id == AV_CODEC_ID_H264) {
        // avcC: version 1, then the NAL length size in byte 4.
        if (extra.size() >= 7 && extra[0] == 1) {
            layout.framing = NalFraming::LengthPrefixed;
            layout.lengthSize = static_cast<int>(extra[4] & 0x3U) + 1;
        } else {
            layout.framing = NalFraming::AnnexB;
        }
    } else if (parameters.codec_id == AV_CODEC_ID_HEVC) {
        // hvcC: version 1; byte 21 holds the sub-layer count and the NAL
        // length size. Annex B HEVC tells its sub-layers only in its
        // parameter sets, which are not read: its slices count as depended on.
        if (extra.size() >= 23 && extra[0] == 1) {
            layout.framing = NalFraming::LengthPrefixed;
            layout.lengthSize = static_cast<int>(extra[21] & 0x3U) + 1;
            layout.temporalLayers = static_cast<int>((extra[21] >> 3U) & 0x7U);
        } else {
            layout.framing = NalFraming::AnnexB;
        }
    }
    if (layout.framing == NalFraming::LengthPrefixed && layout.lengthSize == 3) {
        layout.framing = NalFraming::None;  // not a valid length size
    }
    return layout;
}

bool IsDisposablePayload(Bytes data, const NalLayout& layout)
{
    if (layout.framing == NalFraming::None) {
        return false;
    }
    const std::optional<std::vector<Bytes>> nals = SplitNals(data, layout);
    if (!nals) {
        return false;
    }
    bool slice = false;
    for (const Bytes nal : *nals) {
        const NalVerdict verdict =
            layout.codec == AV_CODEC_ID_H264 ? H264Verdict(nal) : HevcVerdict(nal, layout.temporalLayers);
        if (verdict == NalVerdict::Depended) {
            return false;
        }
        slice = slice || verdict == NalVerdict::Disposable;
    }
    return slice;
}

bool IsDisposablePacket(const AVPacket& packet, const NalLayout& layout)
{
    if (layout.codec != AV_CODEC_ID_H264 && layout.codec != AV_CODEC_ID_HEVC) {
        return false;
    }
    if ((packet.flags & AV_PKT_FLAG_KEY) != 0 || packet.data == nullptr || packet.size <= 0) {
        return false;
    }
    if ((packet.flags & AV_PKT_FLAG_DISPOSABLE) != 0) {
        return true;
    }
    return IsDisposablePayload(Bytes(packet.data, static_cast<std::size_t>(packet.size)), layout);
}
