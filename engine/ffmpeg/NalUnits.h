// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The NAL units of H.264 and HEVC data in either packaging: after start
// codes (Annex B: TS, raw streams) or each behind its length (MP4, MKV).
// Pure byte work, shared by every reader of units: the disposable-packet
// test, the SPS facts and the comparison of a piece's parameter sets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using NalBytes = std::span<const std::uint8_t>;

// Units after 00 00 01 start codes: a leading fourth zero belongs to the
// start code, trailing zeros to nothing. Nothing when there is no start code
// or bytes other than zeros come before the first.
std::optional<std::vector<NalBytes>> SplitAnnexB(NalBytes data);

// Units each behind its big-endian length of lengthSize bytes. Nothing when a
// length is zero or runs past the end.
std::optional<std::vector<NalBytes>> SplitLengthPrefixed(NalBytes data, std::size_t lengthSize);

// The parameter sets of H.264 extradata: an avcC record's (first byte 1) SPSs
// then PPSs, else the Annex B units. Empty when the data does not hold them.
std::vector<NalBytes> H264ParameterSets(NalBytes extradata);

inline constexpr unsigned kH264SpsType = 7;

// The type in an H.264 unit's first byte.
constexpr unsigned H264NalType(std::uint8_t header)
{
    return header & 0x1FU;
}
