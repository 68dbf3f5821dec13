// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/H264Sps.h"

#include <vector>

#include "engine/ffmpeg/NalUnits.h"

namespace {

// Reads bits of an RBSP (emulation prevention bytes already removed); a read
// past the end sets failed.
class BitReader {
public:
    // Keeps a reference to `bytes`, so the vector must outlive the reader.
    explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Reads most significant bit first. Once the data runs out, `failed` stays set and this call
    // and every later one return 0, so a cut-short SPS gives zeros instead of reading out of
    // bounds.
    std::uint32_t Bits(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= bytes_.size() * 8) {
                failed = true;
                return 0;
            }
            const std::uint8_t byte = bytes_[position_ / 8];
            value = (value << 1) | ((byte >> (7 - position_ % 8)) & 1U);
            ++position_;
        }
        return value;
    }
    // Exp-Golomb: it counts leading zeros up to the first 1, then reads that many more bits. For
    // example, 00111 gives 2 zeros and then 11 = 3, so (4 - 1) + 3 = 6. More than 31 zeros cannot
    // fit 32 bits and fails.
    std::uint32_t Unsigned()  // ue(v)
    {
        int zeros = 0;
        while (Bits(1) == 0 && !failed) {
            if (++zeros > 31) {
                failed = true;
                return 0;
            }
        }
        return ((1U << zeros) - 1U) + Bits(zeros);
    }
    std::int32_t Signed()  // se(v)
    {
        // Odd codes map to positive values and even codes to negative ones: 1 → 1, 2 → -1, 3 → 2,
        // 4 → -2.
        const std::uint32_t code = Unsigned();
        return (code & 1U) != 0 ? static_cast<std::int32_t>((code + 1) / 2) : -static_cast<std::int32_t>(code / 2);
    }

    bool failed = false;

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t position_ = 0;
};

// Drops each 0x03 that follows two zeros. The count then starts again, so 00 00 03 01 becomes 00
// 00 01, and a following 00 00 03 is unescaped too.
std::vector<std::uint8_t> Unescape(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> rbsp;
    rbsp.reserve(size);
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (zeros >= 2 && data[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = data[i] == 0 ? zeros + 1 : 0;
        rbsp.push_back(data[i]);
    }
    return rbsp;
}

// Reads only to stay aligned. Once a delta makes `next` 0, the remaining entries repeat `last` and
// read no more bits.
void SkipScalingList(BitReader& bits, int size)
{
    std::int32_t last = 8;
    std::int32_t next = 8;
    for (int j = 0; j < size && !bits.failed; ++j) {
        if (next != 0) {
            next = (last + bits.Signed() + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

// Only these profiles carry chroma format, bit depths and scaling lists in their SPS. For any
// other profile the struct's defaults (4:2:0, 8-bit) stand.
bool HasChromaFields(int profile)
{
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        return true;
    default:
        return false;
    }
}

// The SPS NAL unit without its header byte.
std::optional<H264SpsFacts> ParseSps(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> rbsp = Unescape(data, size);
    BitReader bits(rbsp);
    H264SpsFacts facts;
    facts.profile = static_cast<int>(bits.Bits(8));
    bits.Bits(16);    // constraint flags, level
    bits.Unsigned();  // seq_parameter_set_id
    if (HasChromaFields(facts.profile)) {
        facts.chromaFormat = static_cast<int>(bits.Unsigned());
        if (facts.chromaFormat == 3) {
            bits.Bits(1);  // separate_colour_plane_flag
        }
        facts.lumaBitDepth = static_cast<int>(bits.Unsigned()) + 8;
        facts.chromaBitDepth = static_cast<int>(bits.Unsigned()) + 8;
        bits.Bits(1);  // qpprime_y_zero_transform_bypass_flag
        if (bits.Bits(1) != 0) {
            // The first six lists have 16 entries and the rest 64. With 4:4:4 there are twelve
            // lists instead of eight.
            const int lists = facts.chromaFormat == 3 ? 12 : 8;
            for (int i = 0; i < lists && !bits.failed; ++i) {
                if (bits.Bits(1) != 0) {
                    SkipScalingList(bits, i < 6 ? 16 : 64);
                }
            }
        }
    }
    bits.Unsigned();  // log2_max_frame_num_minus4
    const std::uint32_t pocType = bits.Unsigned();
    if (pocType == 0) {
        bits.Unsigned();
    } else if (pocType == 1) {
        bits.Bits(1);
        bits.Signed();
        bits.Signed();
        const std::uint32_t cycle = bits.Unsigned();
        // The cycle length comes from the stream, so it is capped at 256 reads and stops once a
        // read fails.
        for (std::uint32_t i = 0; i < cycle && i < 256 && !bits.failed; ++i) {
            bits.Signed();
        }
    }
    bits.Unsigned();  // max_num_ref_frames
    bits.Bits(1);     // gaps_in_frame_num_value_allowed_flag
    bits.Unsigned();  // pic_width_in_mbs_minus1
    bits.Unsigned();  // pic_height_in_map_units_minus1
    facts.frameMbsOnly = bits.Bits(1) != 0;
    // One check covers every earlier read: after any overrun all later reads returned 0.
    if (bits.failed) {
        return std::nullopt;
    }
    return facts;
}

}  // namespace

std::optional<H264SpsFacts> ReadH264Sps(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr) {
        return std::nullopt;
    }
    for (const NalBytes unit : H264ParameterSets(NalBytes(data, size))) {
        // The SPS's payload follows its one-byte header.
        if (unit.size() >= 2 && H264NalType(unit[0]) == kH264SpsType) {
            // Only the first SPS is parsed. If it is cut short the result is nothing, even when a
            // later SPS would parse.
            return ParseSps(unit.data() + 1, unit.size() - 1);
        }
    }
    return std::nullopt;
}
