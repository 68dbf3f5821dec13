// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/FragmentWalk.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/file/FileDescriptor.h"
#include "engine/output/Mp4Boxes.h"

namespace {

// A moof lists a fragment's samples, a few bytes each; one fragment runs
// from one key frame to the next.
constexpr std::uint64_t kLargestFragmentHeader = std::uint64_t{1} << 26;

// A top-level box of a file, as its header says.
struct TopBox {
    std::uint64_t size = 0;  // 0: it runs to the end of the file
    std::uint64_t headerBytes = kBoxHeaderBytes;
    std::array<char, 4> type{};

    bool Is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
};

enum class HeaderRead {
    Box,
    Unreadable,  // the header's bytes could not be read, or a large size is cut short
    DoesNotFit,  // no whole header, or a size smaller than it or past the file's end
};

// The header of the box at `offset` of a file of `fileSize` bytes.
HeaderRead ReadTopBox(const ReadBytesAt& read, std::uint64_t offset, std::uint64_t fileSize, TopBox& box)
{
    if (fileSize - offset < kBoxHeaderBytes) {
        return HeaderRead::DoesNotFit;
    }
    std::array<std::uint8_t, kLargeBoxHeaderBytes> header{};
    if (!read(offset, header.data(), kBoxHeaderBytes)) {
        return HeaderRead::Unreadable;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(header.data()), header.size());
    box.size = BigEndianAt(bytes, 0, 4);
    box.headerBytes = kBoxHeaderBytes;
    std::memcpy(box.type.data(), header.data() + 4, 4);
    if (box.size == 1) {
        if (fileSize - offset < kLargeBoxHeaderBytes || !read(offset + kBoxHeaderBytes, header.data() + 8, 8)) {
            return HeaderRead::Unreadable;
        }
        box.size = BigEndianAt(bytes, 8, 8);
        box.headerBytes = kLargeBoxHeaderBytes;
    }
    if (box.size != 0 && (box.size < box.headerBytes || box.size > fileSize - offset)) {
        return HeaderRead::DoesNotFit;
    }
    return HeaderRead::Box;
}

// The samples of the track runs in one moof's bytes.
std::uint64_t SamplesInMovieFragment(std::string_view moof)
{
    std::uint64_t samples = 0;
    const std::vector<Mp4Box> top = BoxesWithin(moof, 0, moof.size());
    if (top.empty()) {
        return 0;
    }
    for (const Mp4Box& traf : BoxesWithin(moof, top.front().contentBegin, top.front().end)) {
        if (traf.type != "traf") {
            continue;
        }
        for (const Mp4Box& run : BoxesWithin(moof, traf.contentBegin, traf.end)) {
            // After the version and flags (4 bytes): the sample count.
            if (run.type == "trun" && run.end - run.contentBegin >= 8) {
                samples += BigEndianAt(moof, run.contentBegin + 4, 4);
            }
        }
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

std::optional<std::uint64_t> WalkPieceFile(const std::string& path, const PieceWalk& walk)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return walk(ReadBytesOfFile(file.get()), static_cast<std::uint64_t>(status.st_size));
}

std::uint64_t CompleteFragmentsEnd(const ReadBytesAt& read, std::uint64_t fileSize)
{
    std::uint64_t offset = 0;
    std::uint64_t completeEnd = 0;
    bool sawFileType = false;
    bool sawMovie = false;
    bool inFragment = false;  // a moof is waiting for its mdat
    // Every box is at least 8 bytes, so the walk ends within fileSize / 8 steps.
    TopBox box;
    // Size 0 ("to the end of the file") is never whole while being written.
    while (ReadTopBox(read, offset, fileSize, box) == HeaderRead::Box && box.size != 0) {
        if (!sawFileType) {
            if (!box.Is("ftyp")) {
                return 0;
            }
            sawFileType = true;
        } else if (box.Is("moov")) {
            sawMovie = true;
        } else if (box.Is("moof")) {
            if (!sawMovie) {
                return 0;
            }
            inFragment = true;
        } else if (box.Is("mdat") && inFragment) {
            inFragment = false;
            completeEnd = offset + box.size;
        }
        offset += box.size;
    }
    return completeEnd;
}

std::optional<std::uint64_t> FragmentSampleCount(const ReadBytesAt& read, std::uint64_t fileSize)
{
    std::uint64_t offset = 0;
    std::uint64_t samples = 0;
    std::string moof;
    TopBox box;
    for (;;) {
        const HeaderRead header = ReadTopBox(read, offset, fileSize, box);
        if (header == HeaderRead::Unreadable) {
            return std::nullopt;
        }
        // What follows a box that does not fit is no part of the file's
        // fragments (a cut-off write).
        if (header == HeaderRead::DoesNotFit) {
            break;
        }
        const std::uint64_t size = box.size != 0 ? box.size : fileSize - offset;
        if (box.Is("moof")) {
            if (size > kLargestFragmentHeader) {
                return std::nullopt;
            }
            moof.resize(static_cast<std::size_t>(size));
            if (!read(offset, reinterpret_cast<std::uint8_t*>(moof.data()), moof.size())) {
                return std::nullopt;
            }
            samples += SamplesInMovieFragment(moof);
        }
        offset += size;
    }
    return samples;
}
