// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Plain causes behind FFmpeg's error codes and log lines: what the words of
// a failed or refused file can add to its reason. Pure functions.

#include <cstdint>
#include <string>
#include <string_view>

enum class ErrorCause : std::uint8_t {
    None,          // nothing can be said beyond the failure's own words
    DamagedData,   // the data does not decode or parse
    Incomplete,    // the file ends early: cut off, partly copied or downloaded
    DiskFull,      // no space, or no quota, left on the output's disk
    NoPermission,  // the file or its folder may not be read or written
    Missing,       // the file or its folder does not exist
    ReadOnlyDisk,  // the disk takes no writes
    TooLarge,      // the file is larger than its disk's file system takes
    DiskError,     // the disk reported an input/output error
    OutOfMemory,
    Unsupported,  // a format, codec or feature this FFmpeg does not have
};

// Which file the failing step worked on; None where no cause applies.
// Opening is the input's first step: there invalid data means that no
// media format was recognised, which the failure's own words already say.
enum class ErrorSide : std::uint8_t { None, Opening, Input, Output };

// The cause of `error` (an AVERROR code, 0 when none was kept), helped by
// FFmpeg's last log line where the code says little (a demuxer reports a
// cut-off file as invalid data).
ErrorCause CauseOfError(int error, std::string_view ffmpegLine, ErrorSide side);

// FFmpeg's log line made fit to show a user: its "[name @ 0x...]" prefixes,
// any 0x... number and the blanks they leave are taken out.
std::string CleanFfmpegLine(std::string_view line);
