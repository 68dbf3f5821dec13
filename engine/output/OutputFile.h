// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The output file of a job file, made by us and written through FFmpeg's
// I/O. It is created exclusively and never through a link: a name that is
// taken at that moment, by a file or a planted link, moves on to the next
// free numbered name, so two jobs never share a file and no link is followed.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

#include "engine/core/JobHooks.h"
#include "engine/ffmpeg/FfmpegOwners.h"

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates `wanted`, or the first free of its numbered names. 0, or a
    // negative AVERROR code.
    int Create(const std::string& wanted, OutputWriteFunction write);
    // Creates the first free of nameFor(0), nameFor(1), ... (the same
    // exclusive creation). 0, or a negative AVERROR code.
    int CreateFirstFree(const std::function<std::string(int)>& nameFor, OutputWriteFunction write);

    // Valid after Create; the muxer writes and seeks through it.
    AVIOContext* io() const { return io_.get(); }
    const std::string& path() const { return path_; }
    // A name that opens this very file for reading (never whatever has its
    // path by then), for a muxer that reads back what it wrote.
    std::string ReadBackUrl() const;
    // The first failed write's AVERROR code, or 0.
    int writeError() const { return writeError_; }

    // Flushes FFmpeg's buffer and closes the file: 0, or the AVERROR code of
    // the first failure (earlier failed writes included).
    int Close();

    // Removes the file, but only while the name still leads to the file we
    // made (never someone else's that took its place).
    void Remove();

private:
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int WritePacket(void* opaque, const std::uint8_t* data, int size);
#else
    static int WritePacket(void* opaque, std::uint8_t* data, int size);
#endif
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

    int fd_ = -1;
    CustomIoPtr io_;
    std::string path_;
    OutputWriteFunction write_ = nullptr;
    int writeError_ = 0;
    dev_t device_ = 0;  // identity of the file we made, for Remove
    ino_t inode_ = 0;
};
