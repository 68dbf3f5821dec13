// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>

#include <gtest/gtest.h>

#include <cerrno>

#include "config/ReasonWords.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// One row for DescribeFailure: a name used only as the gtest label, the failure, and the expected
// reason and detail.
struct FailureCase {
    const char* name;
    FileFailure failure;
    const char* reason;
    const char* detail;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds a FileFailure where only the kind is required; the error code, log line and shortfall
// default to empty or zero.
FileFailure Failure(FailureKind kind, int error = 0, std::string detail = {}, double shortSeconds = 0.0)
{
    FileFailure failure;
    failure.kind = kind;
    failure.error = error;
    failure.detail = std::move(detail);
    failure.shortSeconds = shortSeconds;
    return failure;
}

class DescribeFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DescribeFailureTest, PlainWordsFirstFfmpegsLineApart)
{
    const FailureCase& c = GetParam();
    const FailureDescription description = DescribeFailure(c.failure, EnglishWords);
    EXPECT_EQ(description.reason, c.reason);
    EXPECT_EQ(description.detail, c.detail);
}

// The same AVERROR_INVALIDDATA reads as "incomplete" when the log says "partial file", else as
// "damaged". The detail drops the bracketed "[... @ address]" prefix and the hex offset. Disk full
// adds no cause, since the reason says it already. ENOENT adds its cause after a colon, but
// AVERROR_EXTERNAL adds none. A missing stream names it from detail, which is then used up. 2.46 s
// short prints as "2.5 s". None gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Failures, DescribeFailureTest,
    ::testing::Values(
        FailureCase{"cut-off input",
                    Failure(FailureKind::DecodeFailed, AVERROR_INVALIDDATA,
                            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file"),
                    "decoding failed: the file is incomplete", "stream 1, offset: partial file"},
        FailureCase{"damaged input", Failure(FailureKind::DecodeFailed, AVERROR_INVALIDDATA),
                    "decoding failed: the file's data is damaged", ""},
        FailureCase{"full disk says it once",
                    Failure(FailureKind::DiskFull, AVERROR(ENOSPC), "[mp4 @ 0x5581] Error writing trailer"),
                    "no space left on the output disk", "Error writing trailer"},
        FailureCase{"missing input", Failure(FailureKind::CannotOpen, AVERROR(ENOENT)),
                    "cannot be opened as a media file: the file or folder does not exist", ""},
        FailureCase{"output not permitted", Failure(FailureKind::OutputCreate, AVERROR(EACCES)),
                    "the output file cannot be created: permission denied", ""},
        FailureCase{"disk error writing", Failure(FailureKind::WriteFailed, AVERROR(EIO)),
                    "writing the output failed: the disk reported a read or write error", ""},
        FailureCase{"no cause known", Failure(FailureKind::EncodeFailed, AVERROR_EXTERNAL), "encoding failed", ""},
        FailureCase{"missing stream names it", Failure(FailureKind::OutputMissingStream, 0, "audio"),
                    "the output has no audio stream", ""},
        FailureCase{"short output", Failure(FailureKind::OutputShort, 0, "", 2.46), "the output is 2.5 s short", ""},
        FailureCase{"no video, whatever the log", Failure(FailureKind::NoVideo, 0, "partial file"),
                    "has no video that can be decoded", "partial file"},
        FailureCase{"no failure", Failure(FailureKind::None), "", ""}));

// The loop walks every integer from CannotOpen to OutputShort. It covers each kind declared
// between them only as long as the enum's values run consecutively. None sits outside the range
// because its reason is empty.
TEST(ReasonWords, EveryFailureKindHasItsRow)
{
    for (int kind = static_cast<int>(FailureKind::CannotOpen); kind <= static_cast<int>(FailureKind::OutputShort);
         ++kind) {
        const FailureDescription description = DescribeFailure(Failure(static_cast<FailureKind>(kind)), EnglishWords);
        EXPECT_FALSE(description.reason.empty()) << kind;
    }
}

TEST(ReasonWords, RefusalsSayWhyInPlainWords)
{
    struct Case {
        ProbeOutcome outcome;
        int error;
        const char* words;
    };
    // Usable gives empty words. For CannotOpen, AVERROR_INVALIDDATA adds no cause while ENOENT
    // does. AVERROR_EOF reads as an incomplete file, and AVERROR_DECODER_NOT_FOUND as an
    // unsupported format. Refusals without an error code carry fixed words.
    const Case cases[] = {
        {ProbeOutcome::Usable, 0, ""},
        {ProbeOutcome::NoVideo, 0, "has no video that can be decoded"},
        {ProbeOutcome::CannotOpen, AVERROR_INVALIDDATA, "cannot be opened as a media file"},
        {ProbeOutcome::CannotOpen, AVERROR(ENOENT),
         "cannot be opened as a media file: the file or folder does not exist"},
        {ProbeOutcome::NoStreamInfo, AVERROR_EOF, "its streams cannot be read: the file is incomplete"},
        {ProbeOutcome::OutOfMemory, AVERROR(ENOMEM), "out of memory"},
        {ProbeOutcome::DecoderFailed, AVERROR_DECODER_NOT_FOUND,
         "no decoder can be started for it: its format or codec is not supported"},
        {ProbeOutcome::NotAFile, 0, "it is not a regular file (a folder, pipe or device)"},
        {ProbeOutcome::CopyProtected, 0, "the file is copy-protected"},
    };
    for (const Case& c : cases) {
        ProbeResult result;
        result.outcome = c.outcome;
        result.error = c.error;
        EXPECT_EQ(DescribeRefusal(result, EnglishWords), c.words) << c.words;
    }
}

// The window's words come through the lookup, the join included: a
// translation decides how reason and cause stand together.
TEST(ReasonWords, TheLookupGivesEveryWord)
{
    // Returns every key in angle brackets, except the join phrase, whose template is reversed to
    // "%2 <- %1". The output therefore shows that the reason fills %1, the cause fills %2, and the
    // translation's template alone decides their order.
    const WordLookup marked = [](std::string_view key, std::string_view) {
        return key == WordsOf(Phrase::ReasonAndCause).key ? std::string("%2 <- %1") : "<" + std::string(key) + ">";
    };
    EXPECT_EQ(DescribeFailure(Failure(FailureKind::DecodeFailed, AVERROR_EOF), marked).reason, "<wjbwz> <- <jmsb>");
    // Disk full yields a single key with no join, matching the English case where no cause is
    // added.
    EXPECT_EQ(DescribeFailure(Failure(FailureKind::DiskFull, AVERROR(ENOSPC)), marked).reason, "<cpym>");
}

TEST(ReasonWords, FillPlaceholderReplacesEachOne)
{
    // Each occurrence is replaced, and the value's own "%1" is inserted literally, not expanded
    // again; text without a placeholder is returned as is.
    EXPECT_EQ(FillPlaceholder("%1 and %1", "x%1"), "x%1 and x%1");
    EXPECT_EQ(FillPlaceholder("none", "x"), "none");
    // Several values in one pass: a value's own "%2" is not filled again, a
    // placeholder without a value stays.
    EXPECT_EQ(FillPlaceholders("%1x%2 at %3 fps", {"640", "480", "25"}), "640x480 at 25 fps");
    // "a%2" fills %1 and is not rescanned, so its "%2" survives while the template's own %2 takes
    // "b".
    EXPECT_EQ(FillPlaceholders("%2, %1", {"a%2", "b"}), "b, a%2");
    EXPECT_EQ(FillPlaceholders("%1 of %2%", {"3"}), "3 of %2%");
}

}  // namespace

// A converted file that lost something says what, with its numbers and times;
// one whose date could not be set says so.
TEST(ReasonWords, WarningsSayWhatWasLost)
{
    // Builds warnings with only the damaged-packet count and the optional cut set, and returns the
    // English lines.
    const auto parts = [](std::int64_t damaged, std::optional<SourceCut> cut) {
        FileWarnings warnings;
        warnings.damagedPackets = damaged;
        warnings.cut = cut;
        return DescribeWarnings(warnings, EnglishWords);
    };
    EXPECT_TRUE(parts(0, std::nullopt).empty());
    // The count picks singular or plural wording: 1 gives "packet was", 3 gives "packets were".
    EXPECT_EQ(parts(1, std::nullopt), std::vector<std::string>{"1 damaged packet was skipped"});
    // Times print as minutes:seconds, so 4.2 s gives "0:04" and 14.0 s gives "0:14". The packet
    // line comes before the cut line.
    EXPECT_EQ(parts(3, SourceCut{4.2, 14.0}),
              (std::vector<std::string>{"3 damaged packets were skipped", "the source ends early, at 0:04 of 0:14"}));
    // A total of 0.0 counts as unknown, so the "of ..." part is dropped; 75 s prints as "1:15".
    EXPECT_EQ(parts(0, SourceCut{75.0, 0.0}), std::vector<std::string>{"the source ends early, at 1:15"});
    // The ends-early template is reversed to "%2 > %1", and every other phrase is "<key %1>". The
    // output then shows which value fills which placeholder: the count goes to %1, the end time to
    // %1 and the total to %2.
    const WordLookup marked = [](std::string_view key, std::string_view) {
        return key == WordsOf(Phrase::EndsEarly).key ? std::string("%2 > %1") : "<" + std::string(key) + " %1>";
    };
    FileWarnings both;
    both.damagedPackets = 2;
    both.cut = SourceCut{4.0, 14.0};
    EXPECT_EQ(DescribeWarnings(both, marked), (std::vector<std::string>{"<sjtg 2>", "0:14 > 0:04"}));
    FileWarnings undated;
    undated.dateNotKept = true;
    // A date that could not be kept counts as a warning by itself, even with no packet or cut
    // problems.
    EXPECT_TRUE(undated.any());
    EXPECT_EQ(DescribeWarnings(undated, EnglishWords),
              std::vector<std::string>{"the original file date could not be kept"});
    // This phrase is given no value, so the lookup's %1 is left unfilled.
    EXPECT_EQ(DescribeWarnings(undated, marked), std::vector<std::string>{"<rqwbl %1>"});
}

// A file that copied streams says which, in the English words or the
// language file's.
TEST(ReasonWords, CopiedStreamsSayWhichWereCopied)
{
    const WordLookup marked = [](std::string_view key, std::string_view) { return "<" + std::string(key) + ">"; };
    struct Case {
        CopiedStreams copied;
        const char* english;
        const char* window;
    };
    // With nothing copied the text is empty, and each combination has its own key; both copied is
    // a single phrase, not two joined.
    const Case cases[] = {
        {{false, false}, "", ""},
        {{true, false}, "video copied", "<fzsp>"},
        {{false, true}, "audio copied", "<fzyp>"},
        {{true, true}, "video and audio copied", "<fzqb>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeCopied(c.copied, EnglishWords), c.english);
        EXPECT_EQ(DescribeCopied(c.copied, marked), c.window);
    }
}

// A stream encoded because its copy failed is told apart from the copied
// ones, with its reason filled in.
TEST(ReasonWords, FallbacksSayWhichStreamWasEncodedAndWhy)
{
    // Appends " %1" only for phrases whose English has a placeholder, so the nesting in the output
    // shows which phrase receives the reason.
    const WordLookup marked = [](std::string_view key, std::string_view english) {
        return "<" + std::string(key) + (english.find("%1") != std::string_view::npos ? " %1>" : ">");
    };
    // The fields are video copied, audio copied, video fallback and audio fallback, as the
    // expected texts bear out: audio is reported copied, and video is encoded because its times
    // failed.
    CopiedStreams copied{false, true, CopyFallback::Times, CopyFallback::None};
    EXPECT_EQ(DescribeCopied(copied, EnglishWords), "audio copied");
    EXPECT_EQ(DescribeFallbacks(copied, EnglishWords), "video encoded: its times could not be copied");
    EXPECT_EQ(DescribeFallbacks(copied, marked), "<fzspb <fzsj>>");
    copied = CopiedStreams{false, false, CopyFallback::Refused, CopyFallback::Unsound};
    // Both fallbacks are listed with video first, joined by "; ", and each stream's phrase carries
    // its own reason.
    EXPECT_EQ(DescribeFallbacks(copied, marked), "<fzspb <fzjj>>; <fzypb <fzbq>>");
    // Default fallbacks with both streams copied give an empty text.
    EXPECT_EQ(DescribeFallbacks(CopiedStreams{true, true}, EnglishWords), "");
}

// Damage the decoder concealed and packets the source marked damaged are told
// too, before the packets skipped.
TEST(ReasonWords, ConcealedPicturesAndMarkedPacketsAreTold)
{
    // Besides building the lines, checks that any() is true exactly when one of the three counts
    // is positive.
    const auto parts = [](std::int64_t concealed, std::int64_t skipped, std::int64_t marked) {
        FileWarnings warnings;
        warnings.concealedPictures = concealed;
        warnings.damagedPackets = skipped;
        warnings.corruptPackets = marked;
        EXPECT_EQ(warnings.any(), concealed + skipped + marked > 0);
        return DescribeWarnings(warnings, EnglishWords);
    };
    EXPECT_EQ(parts(1, 0, 0), std::vector<std::string>{"1 damaged picture was concealed"});
    EXPECT_EQ(parts(0, 0, 1), std::vector<std::string>{"1 packet was marked damaged in the source"});
    // The order is fixed: concealed pictures, then skipped packets, then packets the source
    // marked.
    EXPECT_EQ(parts(4, 1, 8),
              (std::vector<std::string>{"4 damaged pictures were concealed", "1 damaged packet was skipped",
                                        "8 packets were marked damaged in the source"}));
    EXPECT_TRUE(parts(0, 0, 0).empty());
    const WordLookup keys = [](std::string_view key, std::string_view) { return "<" + std::string(key) + " %1>"; };
    FileWarnings many;
    many.concealedPictures = 2;
    many.corruptPackets = 3;
    // Zero counts give no line, and each present count fills its own phrase's %1.
    EXPECT_EQ(DescribeWarnings(many, keys), (std::vector<std::string>{"<hmxf 2>", "<bjsh 3>"}));
}
