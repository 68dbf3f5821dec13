// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/ffmpeg/NalUnits.h"

namespace {

// avcC: version, profile, compatibility, level, length size; then the SPS
// count in the low five bits of the sixth byte.
constexpr std::size_t kAvcHeaderBytes = 5;
// Each parameter set in an avcC record sits behind a two-byte big-endian length.
constexpr std::size_t kAvcLengthBytes = 2;

// Steps `end` back over zero bytes but never past `start`. A unit followed by the extra zero of a
// four-byte start code, or by zero padding, therefore ends at its last nonzero byte: in 41 9A 00
// 00 00 01, the unit 41 9A is kept and the lone 00 before the start code is dropped.
NalBytes WithoutTrailingZeros(NalBytes data, std::size_t start, std::size_t end)
{
    while (end > start && data[end - 1] == 0) {
        --end;
    }
    return data.subspan(start, end - start);
}

}  // namespace

std::optional<std::vector<NalBytes>> SplitAnnexB(NalBytes data)
{
    std::vector<NalBytes> units;
    std::optional<std::size_t> start;
    std::size_t j = 0;
    // Stops two bytes short so that data[j + 2] stays in range. Data of fewer than three bytes
    // holds no start code and gives nothing.
    while (j + 2 < data.size()) {
        if (data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 1) {
            if (start) {
                // A later start code closes the unit that began just after the previous start
                // code.
                units.push_back(WithoutTrailingZeros(data, *start, j));
            } else {
                // At the first start code, only zero bytes may come before it, such as the fourth
                // zero of 00 00 00 01.
                for (std::size_t k = 0; k < j; ++k) {
                    if (data[k] != 0) {
                        return std::nullopt;  // bytes before the first start code
                    }
                }
            }
            // Steps past the whole 00 00 01, so its 01 is not tested again, and the next unit
            // starts right after it.
            j += 3;
            start = j;
            continue;
        }
        ++j;
    }
    if (!start) {
        return std::nullopt;
    }
    // The last unit runs from after the last start code to the end of the data.
    units.push_back(WithoutTrailingZeros(data, *start, data.size()));
    return units;
}

std::optional<std::vector<NalBytes>> SplitLengthPrefixed(NalBytes data, std::size_t lengthSize)
{
    std::vector<NalBytes> units;
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < lengthSize) {
            return std::nullopt;
        }
        std::size_t length = 0;
        for (std::size_t j = 0; j < lengthSize; ++j) {
            // Big-endian: with lengthSize 4, the bytes 00 00 01 02 give 258. A lengthSize of 0
            // reads length 0 and so fails below.
            length = (length << 8U) | data[at + j];
        }
        at += lengthSize;
        // Comparing against the bytes left rather than computing at + length keeps the check from
        // overflowing.
        if (length == 0 || length > data.size() - at) {
            return std::nullopt;
        }
        units.push_back(data.subspan(at, length));
        at += length;
    }
    // Empty data gives an empty list, not nothing.
    return units;
}

std::vector<NalBytes> H264ParameterSets(NalBytes extradata)
{
    // Extradata whose first byte is not 1 is taken as Annex B. If it cannot be split, the result
    // is an empty list.
    if (extradata.empty() || extradata[0] != 1) {
        return SplitAnnexB(extradata).value_or(std::vector<NalBytes>{});
    }
    std::vector<NalBytes> units;
    // Skips the five header bytes, so `at` now points at the sixth byte, whose low five bits hold
    // the SPS count.
    std::size_t at = kAvcHeaderBytes;
    // Two lists: the SPSs (count in five bits), then the PPSs (a whole byte).
    for (int list = 0; list < 2 && at < extradata.size(); ++list) {
        // For the SPS list, the top three bits of the count byte are masked off. The PPS count
        // uses all eight bits.
        const unsigned count = list == 0 ? (extradata[at] & 0x1FU) : extradata[at];
        ++at;
        for (unsigned i = 0; i < count; ++i) {
            // A truncated record gives an empty list, dropping even the units already found.
            if (extradata.size() - at < kAvcLengthBytes) {
                return {};
            }
            const std::size_t length = (static_cast<std::size_t>(extradata[at]) << 8U) | extradata[at + 1];
            at += kAvcLengthBytes;
            if (length > extradata.size() - at) {
                return {};
            }
            units.push_back(extradata.subspan(at, length));
            at += length;
        }
    }
    // A record that ends before its PPS count byte returns only its SPSs, because the loop stops
    // once `at` reaches the end.
    return units;
}
