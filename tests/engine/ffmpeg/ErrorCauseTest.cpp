// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/ffmpeg/ErrorCause.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

struct CauseCase {
    const char* name;
    int error;
    const char* line;
    ErrorSide side;
    ErrorCause cause;
};

void PrintTo(const CauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CauseOfErrorTest : public ::testing::TestWithParam<CauseCase> {};

TEST_P(CauseOfErrorTest, GivesThePlainCause)
{
    const CauseCase& c = GetParam();
    EXPECT_EQ(CauseOfError(c.error, c.line, c.side), c.cause);
}

constexpr ErrorSide kIn = ErrorSide::Input;
constexpr ErrorSide kOut = ErrorSide::Output;

INSTANTIATE_TEST_SUITE_P(
    Codes, CauseOfErrorTest,
    ::testing::Values(
        CauseCase{"invalid data", AVERROR_INVALIDDATA, "", kIn, ErrorCause::DamagedData},
        CauseCase{"FFmpeg's bug code", AVERROR_BUG, "", kIn, ErrorCause::DamagedData},
        CauseCase{"decoder's complaint", 0, "[h264 @ 0x1] error while decoding MB 3 7", kIn, ErrorCause::DamagedData},
        CauseCase{"partial file beats invalid data", AVERROR_INVALIDDATA,
                  "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file", kIn,
                  ErrorCause::Incomplete},
        CauseCase{"no moov atom", AVERROR_INVALIDDATA, "[mov @ 0x1] moov atom not found", kIn, ErrorCause::Incomplete},
        CauseCase{"end of file while reading", AVERROR_EOF, "", kIn, ErrorCause::Incomplete},
        CauseCase{"I/O error while reading", AVERROR(EIO), "", kIn, ErrorCause::Incomplete},
        CauseCase{"I/O error while writing", AVERROR(EIO), "", kOut, ErrorCause::DiskError},
        CauseCase{"disk full", AVERROR(ENOSPC), "", kOut, ErrorCause::DiskFull},
        CauseCase{"quota", AVERROR(EDQUOT), "", kOut, ErrorCause::DiskFull},
        CauseCase{"code beats the log line", AVERROR(ENOSPC), "partial file", kIn, ErrorCause::DiskFull},
        CauseCase{"permission", AVERROR(EACCES), "", kIn, ErrorCause::NoPermission},
        CauseCase{"operation not permitted", AVERROR(EPERM), "", kOut, ErrorCause::NoPermission},
        CauseCase{"missing file", AVERROR(ENOENT), "", kIn, ErrorCause::Missing},
        CauseCase{"missing folder", AVERROR(ENOTDIR), "", kOut, ErrorCause::Missing},
        CauseCase{"read-only disk", AVERROR(EROFS), "", kOut, ErrorCause::ReadOnlyDisk},
        CauseCase{"file too large", AVERROR(EFBIG), "", kOut, ErrorCause::TooLarge},
        CauseCase{"memory", AVERROR(ENOMEM), "", kIn, ErrorCause::OutOfMemory},
        CauseCase{"no decoder", AVERROR_DECODER_NOT_FOUND, "", kIn, ErrorCause::Unsupported},
        CauseCase{"patch welcome", AVERROR_PATCHWELCOME, "", kIn, ErrorCause::Unsupported},
        CauseCase{"no format recognised is no damage", AVERROR_INVALIDDATA, "", ErrorSide::Opening, ErrorCause::None},
        CauseCase{"missing file when opening", AVERROR(ENOENT), "", ErrorSide::Opening, ErrorCause::Missing},
        CauseCase{"cut-off file when opening", AVERROR_INVALIDDATA, "[mov @ 0x1] moov atom not found",
                  ErrorSide::Opening, ErrorCause::Incomplete},
        CauseCase{"invalid data says nothing of the output", AVERROR_INVALIDDATA, "", kOut, ErrorCause::None},
        CauseCase{"end of file says nothing of the output", AVERROR_EOF, "", kOut, ErrorCause::None},
        CauseCase{"unknown code", AVERROR_EXTERNAL, "something else", kIn, ErrorCause::None},
        CauseCase{"nothing known", 0, "", kIn, ErrorCause::None},
        CauseCase{"no side, no cause", AVERROR(ENOSPC), "", ErrorSide::None, ErrorCause::None}));

struct CleanCase {
    const char* name;
    const char* line;
    const char* clean;
};

void PrintTo(const CleanCase& c, std::ostream* out)
{
    *out << c.name;
}

class CleanFfmpegLineTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanFfmpegLineTest, LeavesNoPrefixOrAddress)
{
    const CleanCase& c = GetParam();
    const std::string clean = CleanFfmpegLine(c.line);
    EXPECT_EQ(clean, c.clean);
    EXPECT_EQ(clean.find("0x"), std::string::npos);
    EXPECT_EQ(clean.find(" @ "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CleanFfmpegLineTest,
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
