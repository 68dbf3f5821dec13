// SPDX-License-Identifier: GPL-2.0-or-later
// Which stream a failed copy makes the next try encode, and why; and the
// failures that are none of the copy's doing.

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "engine/copy/CopyFallback.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// One table row: the failed try as FallBackAfter sees it (what it copied, the failure kind, the
// ffmpeg error code and which copied write failed), and what must come of it: whether a next try
// is wanted and, only if so, the fallback expected for each stream.
struct FallbackCase {
    std::string name;
    CopiedStreams copied;  // what the try copied
    FailureKind kind;
    int error;
    FailedCopyWrite failedWrite;
    bool again;  // a next try
    CopyFallback video;
    CopyFallback audio;
};

// Lets gtest print a failing row by its name instead of the struct's bytes.
void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopyFallbackChoice : public testing::TestWithParam<FallbackCase> {};

TEST_P(CopyFallbackChoice, EncodesTheStreamWhoseCopyFailed)
{
    const FallbackCase& c = GetParam();
    CopyTry tried;
    tried.copied = c.copied;
    tried.failure.kind = c.kind;
    tried.failure.error = c.error;
    tried.failedWrite = c.failedWrite;
    // An empty CopiedStreams as the earlier tries' result makes every row a first failure; the
    // chained test below passes a real one instead.
    const std::optional<CopiedStreams> next = FallBackAfter(tried, CopiedStreams{});
    // ASSERT rather than EXPECT: on a mismatch the test stops here, and the per-stream checks
    // below run only when a next try exists.
    ASSERT_EQ(next.has_value(), c.again);
    if (next) {
        EXPECT_EQ(next->videoFallback, c.video);
        EXPECT_EQ(next->audioFallback, c.audio);
    }
}

// kBoth copies both streams, kVideo only the first (video), kNone nothing; kNo is the expected
// fallback for a stream left as it was.
constexpr CopiedStreams kBoth{true, true};
constexpr CopiedStreams kVideo{true, false};
constexpr CopiedStreams kNone{};
constexpr auto kNo = CopyFallback::None;

// A failed copied write gives a next try when its error is EINVAL (Times) or INVALIDDATA
// (Refused), but none for EIO or a full disk; a short output marks each copied stream Unsound;
// with nothing copied, an unopenable source or copy protection, no try follows.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyFallbackChoice,
    testing::Values(
        FallbackCase{"TimesRefusedOnCopiedSound", kBoth, FailureKind::WriteFailed, AVERROR(EINVAL),
                     FailedCopyWrite::Audio, true, kNo, CopyFallback::Times},
        FallbackCase{"OtherRefusalOnCopiedVideo", kBoth, FailureKind::WriteFailed, AVERROR_INVALIDDATA,
                     FailedCopyWrite::Video, true, CopyFallback::Refused, kNo},
        FallbackCase{"DiskErrorOnACopiedPacket", kBoth, FailureKind::WriteFailed, AVERROR(EIO), FailedCopyWrite::Video,
                     false, kNo, kNo},
        FallbackCase{"FullDisk", kBoth, FailureKind::DiskFull, AVERROR(ENOSPC), FailedCopyWrite::Video, false, kNo,
                     kNo},
        FallbackCase{"HeaderRefused", kVideo, FailureKind::OutputCreate, AVERROR(EINVAL), FailedCopyWrite::None, true,
                     CopyFallback::Refused, kNo},
        FallbackCase{"OutputShortAfterCopies", kBoth, FailureKind::OutputShort, 0, FailedCopyWrite::None, true,
                     CopyFallback::Unsound, CopyFallback::Unsound},
        FallbackCase{"CopiedVideoGaveNoPicture", kVideo, FailureKind::NoPicture, 0, FailedCopyWrite::None, true,
                     CopyFallback::Unsound, kNo},
        FallbackCase{"NothingCopied", kNone, FailureKind::OutputShort, 0, FailedCopyWrite::None, false, kNo, kNo},
        FallbackCase{"SourceCannotOpen", kBoth, FailureKind::CannotOpen, AVERROR_INVALIDDATA, FailedCopyWrite::None,
                     false, kNo, kNo},
        FallbackCase{"CopyProtected", kBoth, FailureKind::CopyProtected, 0, FailedCopyWrite::None, false, kNo, kNo}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// A second failure adds its stream to the first one's: the tries end once
// nothing is copied.
TEST(CopyFallbackChoice, EachTryEncodesOneMoreUntilNothingIsCopied)
{
    // Both streams copied and the audio write refused with EINVAL: the first fallback encodes
    // audio for Times.
    CopyTry first;
    first.copied = CopiedStreams{true, true};
    first.failure.kind = FailureKind::WriteFailed;
    first.failure.error = AVERROR(EINVAL);
    first.failedWrite = FailedCopyWrite::Audio;
    const std::optional<CopiedStreams> afterFirst = FallBackAfter(first, CopiedStreams{});
    ASSERT_TRUE(afterFirst);

    CopyTry second;
    second.copied = CopiedStreams{true, false};
    second.failure.kind = FailureKind::OutputUnreadable;
    // Passing the first result keeps audio's Times, while the video copy, now the only one, is
    // marked Unsound.
    const std::optional<CopiedStreams> afterSecond = FallBackAfter(second, *afterFirst);
    ASSERT_TRUE(afterSecond);
    EXPECT_EQ(afterSecond->audioFallback, CopyFallback::Times);
    EXPECT_EQ(afterSecond->videoFallback, CopyFallback::Unsound);

    // third.copied stays at its default, so nothing was copied, and the carried fallbacks do not
    // bring another try.
    CopyTry third;
    third.failure.kind = FailureKind::OutputUnreadable;
    EXPECT_FALSE(FallBackAfter(third, *afterSecond));
}

}  // namespace
