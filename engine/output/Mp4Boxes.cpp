// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/Mp4Boxes.h"

// Nothing is bounds-checked: at + count must lie within bytes, and count must be at most 8; bytes
// 00 00 01 02 with count 4 give 258.
std::uint64_t BigEndianAt(std::string_view bytes, std::uint64_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::vector<Mp4Box> BoxesWithin(std::string_view bytes, std::uint64_t begin, std::uint64_t end)
{
    std::vector<Mp4Box> boxes;
    std::uint64_t at = begin;
    // The subtraction is unsigned, so begin must not exceed end.
    while (end - at >= kBoxHeaderBytes) {
        Mp4Box box;
        box.begin = at;
        std::uint64_t size = BigEndianAt(bytes, at, 4);
        std::uint64_t header = kBoxHeaderBytes;
        if (size == 1) {
            if (end - at < kLargeBoxHeaderBytes) {
                break;
            }
            size = BigEndianAt(bytes, at + 8, 8);
            header = kLargeBoxHeaderBytes;
        } else if (size == 0) {
            size = end - at;  // to the end of what holds it
        }
        // Sizes below the header, such as 2 to 7, are refused as well, so each step moves forward.
        if (size < header || size > end - at) {
            break;
        }
        box.contentBegin = at + header;
        box.end = at + size;
        // The type views the given bytes and lives only as long as they do.
        box.type = bytes.substr(at + 4, 4);
        boxes.push_back(box);
        at = box.end;
    }
    return boxes;
}
