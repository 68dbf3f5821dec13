// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/FragmentWalk.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kLargeHeaderBytes = 16;
// A moof lists a fragment's samples, a few bytes each; one fragment runs
// from one key frame to the next.
constexpr std::uint64_t kLargestFragmentHeader = std::uint64_t{1} << 26;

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

// One box's place: where its contents begin and where it ends.
struct BoxPlace {
    std::uint64_t contentBegin = 0;
    std::uint64_t end = 0;
    const std::uint8_t* type = nullptr;
};

// The box at `at` within [at, end) of `bytes`; nothing when it does not fit.
std::optional<BoxPlace> BoxAt(const std::vector<std::uint8_t>& bytes, std::uint64_t at, std::uint64_t end)
{
    if (end - at < kHeaderBytes) {
        return std::nullopt;
    }
    std::uint64_t size = BigEndian(bytes.data() + at, 4);
    std::uint64_t headerBytes = kHeaderBytes;
    if (size == 1) {
        if (end - at < kLargeHeaderBytes) {
            return std::nullopt;
        }
        size = BigEndian(bytes.data() + at + 8, 8);
        headerBytes = kLargeHeaderBytes;
    } else if (size == 0) {
        size = end - at;
    }
    if (size < headerBytes || size > end - at) {
        return std::nullopt;
    }
    return BoxPlace{at + headerBytes, at + size, bytes.data() + at + 4};
}

// The samples of the track runs in one moof's bytes.
std::uint64_t SamplesInMovieFragment(const std::vector<std::uint8_t>& moof)
{
    std::uint64_t samples = 0;
    const std::optional<BoxPlace> top = BoxAt(moof, 0, moof.size());
    if (!top) {
        return 0;
    }
    for (std::uint64_t at = top->contentBegin; at < top->end;) {
        const std::optional<BoxPlace> traf = BoxAt(moof, at, top->end);
        if (!traf) {
            break;
        }
        if (IsType(traf->type, "traf")) {
            for (std::uint64_t inner = traf->contentBegin; inner < traf->end;) {
                const std::optional<BoxPlace> run = BoxAt(moof, inner, traf->end);
                if (!run) {
                    break;
                }
                // After the version and flags (4 bytes): the sample count.
                if (IsType(run->type, "trun") && run->end - run->contentBegin >= 8) {
                    samples += BigEndian(moof.data() + run->contentBegin + 4, 4);
                }
                inner = run->end;
            }
        }
        at = traf->end;
    }
    return samples;
}

}  // namespace

ReadBytesAt ReadBytesOfFile(int fd)
{
    return [fd](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
}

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

std::optional<std::uint64_t> FragmentSampleCount(const ReadBytesAt& read, std::uint64_t fileSize)
{
    std::uint64_t offset = 0;
    std::uint64_t samples = 0;
    std::vector<std::uint8_t> moof;
    while (fileSize - offset >= kHeaderBytes) {
        std::array<std::uint8_t, kLargeHeaderBytes> header{};
        if (!read(offset, header.data(), kHeaderBytes)) {
            return std::nullopt;
        }
        std::uint64_t size = BigEndian(header.data(), 4);
        std::uint64_t headerBytes = kHeaderBytes;
        if (size == 1) {
            if (fileSize - offset < kLargeHeaderBytes || !read(offset + kHeaderBytes, header.data() + 8, 8)) {
                return std::nullopt;
            }
            size = BigEndian(header.data() + 8, 8);
            headerBytes = kLargeHeaderBytes;
        } else if (size == 0) {
            size = fileSize - offset;
        }
        // What follows a box that does not fit is no part of the file's
        // fragments (a cut-off write).
        if (size < headerBytes || size > fileSize - offset) {
            break;
        }
        if (IsType(header.data() + 4, "moof")) {
            if (size > kLargestFragmentHeader) {
                return std::nullopt;
            }
            moof.resize(static_cast<std::size_t>(size));
            if (!read(offset, moof.data(), moof.size())) {
                return std::nullopt;
            }
            samples += SamplesInMovieFragment(moof);
        }
        offset += size;
    }
    return samples;
}
