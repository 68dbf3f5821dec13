// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/FragmentWalk.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kLargeHeaderBytes = 16;

std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool IsType(const std::uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

}  // namespace

std::uint64_t CompleteFragmentsEnd(const ReadBytesAt& read, std::uint64_t fileSize)
{
    std::uint64_t offset = 0;
    std::uint64_t completeEnd = 0;
    bool sawFileType = false;
    bool sawMovie = false;
    bool inFragment = false;  // a moof is waiting for its mdat
    // Every box is at least 8 bytes, so the walk ends within fileSize / 8 steps.
    while (fileSize - offset >= kHeaderBytes) {
        std::array<std::uint8_t, kLargeHeaderBytes> header{};
        if (!read(offset, header.data(), kHeaderBytes)) {
            break;
        }
        std::uint64_t size = BigEndian(header.data(), 4);
        std::uint64_t headerBytes = kHeaderBytes;
        if (size == 1) {
            if (fileSize - offset < kLargeHeaderBytes || !read(offset + kHeaderBytes, header.data() + 8, 8)) {
                break;
            }
            size = BigEndian(header.data() + 8, 8);
            headerBytes = kLargeHeaderBytes;
        }
        // Size 0 ("to the end of the file") is never whole while being written.
        if (size < headerBytes || size > fileSize - offset) {
            break;
        }
        const std::uint8_t* type = header.data() + 4;
        if (!sawFileType) {
            if (!IsType(type, "ftyp")) {
                return 0;
            }
            sawFileType = true;
        } else if (IsType(type, "moov")) {
            sawMovie = true;
        } else if (IsType(type, "moof")) {
            if (!sawMovie) {
                return 0;
            }
            inFragment = true;
        } else if (IsType(type, "mdat") && inFragment) {
            inFragment = false;
            completeEnd = offset + size;
        }
        offset += size;
    }
    return completeEnd;
}
