// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/ffmpeg/ErrorCause.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// The suite bears the enum's name, so the cases name it through this.
using Cause = ::ErrorCause;

// One row: the FFmpeg error code, the log line printed with it (empty when none), the side of the
// conversion the error came from, and the cause CauseOfError should give.
struct CauseCase {
    const char* name;
    int error;
    const char* line;
    ErrorSide side;
    Cause cause;
};

// Lets gtest print the row's name in failure messages; it has to sit in CauseCase's namespace for
// argument-dependent lookup to find it.
void PrintTo(const CauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ErrorCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(ErrorCause, GivesThePlainCause)
{
    const CauseCase& c = GetParam();
    // The rows fix the precedence: a specific code beats the log line (ENOSPC with "partial file"
    // is DiskFull), a partial-file or missing-moov line beats AVERROR_INVALIDDATA, and one code
    // changes meaning by side, EIO being Incomplete when reading but DiskError when writing, while
    // invalid data or end of file on the output side, and a bare AVERROR_INVALIDDATA when opening,
    // give None.
    EXPECT_EQ(CauseOfError(c.error, c.line, c.side), c.cause);
}

// Short names for the two common sides keep each row on one line; Opening and None are spelled out
// where used.
constexpr ErrorSide kIn = ErrorSide::Input;
constexpr ErrorSide kOut = ErrorSide::Output;

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorCause,
    ::testing::Values(
        CauseCase{"invalid data", AVERROR_INVALIDDATA, "", kIn, Cause::DamagedData},
        CauseCase{"FFmpeg's bug code", AVERROR_BUG, "", kIn, Cause::DamagedData},
        CauseCase{"decoder's complaint", 0, "[h264 @ 0x1] error while decoding MB 3 7", kIn, Cause::DamagedData},
        CauseCase{"partial file beats invalid data", AVERROR_INVALIDDATA,
                  "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file", kIn,
                  Cause::Incomplete},
        CauseCase{"no moov atom", AVERROR_INVALIDDATA, "[mov @ 0x1] moov atom not found", kIn, Cause::Incomplete},
        CauseCase{"end of file while reading", AVERROR_EOF, "", kIn, Cause::Incomplete},
        CauseCase{"I/O error while reading", AVERROR(EIO), "", kIn, Cause::Incomplete},
        CauseCase{"I/O error while writing", AVERROR(EIO), "", kOut, Cause::DiskError},
        CauseCase{"disk full", AVERROR(ENOSPC), "", kOut, Cause::DiskFull},
        CauseCase{"quota", AVERROR(EDQUOT), "", kOut, Cause::DiskFull},
        CauseCase{"code beats the log line", AVERROR(ENOSPC), "partial file", kIn, Cause::DiskFull},
        CauseCase{"permission", AVERROR(EACCES), "", kIn, Cause::NoPermission},
        CauseCase{"operation not permitted", AVERROR(EPERM), "", kOut, Cause::NoPermission},
        CauseCase{"missing file", AVERROR(ENOENT), "", kIn, Cause::Missing},
        CauseCase{"missing folder", AVERROR(ENOTDIR), "", kOut, Cause::Missing},
        CauseCase{"read-only disk", AVERROR(EROFS), "", kOut, Cause::ReadOnlyDisk},
        CauseCase{"file too large", AVERROR(EFBIG), "", kOut, Cause::TooLarge},
        CauseCase{"memory", AVERROR(ENOMEM), "", kIn, Cause::OutOfMemory},
        CauseCase{"no decoder", AVERROR_DECODER_NOT_FOUND, "", kIn, Cause::Unsupported},
        CauseCase{"patch welcome", AVERROR_PATCHWELCOME, "", kIn, Cause::Unsupported},
        CauseCase{"no format recognised is no damage", AVERROR_INVALIDDATA, "", ErrorSide::Opening, Cause::None},
        CauseCase{"missing file when opening", AVERROR(ENOENT), "", ErrorSide::Opening, Cause::Missing},
        CauseCase{"cut-off file when opening", AVERROR_INVALIDDATA, "[mov @ 0x1] moov atom not found",
                  ErrorSide::Opening, Cause::Incomplete},
        CauseCase{"invalid data says nothing of the output", AVERROR_INVALIDDATA, "", kOut, Cause::None},
        CauseCase{"end of file says nothing of the output", AVERROR_EOF, "", kOut, Cause::None},
        CauseCase{"unknown code", AVERROR_EXTERNAL, "something else", kIn, Cause::None},
        CauseCase{"nothing known", 0, "", kIn, Cause::None},
        CauseCase{"no side, no cause", AVERROR(ENOSPC), "", ErrorSide::None, Cause::None}));

// One row: a raw FFmpeg log line and the exact text CleanFfmpegLine should return for it.
struct CleanCase {
    const char* name;
    const char* line;
    const char* clean;
};

void PrintTo(const CleanCase& c, std::ostream* out)
{
    *out << c.name;
}

// Named like the function under test, so the call below reaches the function as ::CleanFfmpegLine.
class CleanFfmpegLine : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanFfmpegLine, LeavesNoPrefixOrAddress)
{
    const CleanCase& c = GetParam();
    const std::string clean = ::CleanFfmpegLine(c.line);
    EXPECT_EQ(clean, c.clean);
    // Beyond the exact match, no hex literal and no "name @ address" prefix may survive, so every
    // 0x number in the text must go, a tag number as much as an address, and nested prefixes are
    // all stripped.
    EXPECT_EQ(clean.find("0x"), std::string::npos);
    EXPECT_EQ(clean.find(" @ "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CleanFfmpegLine,
    ::testing::Values(
        CleanCase{"demuxer prefix and offset",
                  "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file",
                  "stream 1, offset: partial file"},
        CleanCase{"nested prefixes", "[aac @ 0x55d0c8a3f2c0] [SWR @ 0x55d0c8a40000] Input changed", "Input changed"},
        CleanCase{"null context", "[h264 @ (nil)] no frame!", "no frame!"},
        CleanCase{"address in the text", "Invalid buffer 0x7ffd5e9c1a30 (size 12)", "Invalid buffer (size 12)"},
        CleanCase{"a tag number", "codec tag 0x31637661 not supported", "codec tag not supported"},
        CleanCase{"plain line unchanged", "moov atom not found", "moov atom not found"},
        CleanCase{"only a prefix", "[mp4 @ 0x1234abcd] ", ""},
        CleanCase{"blanks tidied", "  Error   writing  trailer :  No space left on device  ",
                  "Error writing trailer: No space left on device"},
        CleanCase{"empty", "", ""}));

}  // namespace
