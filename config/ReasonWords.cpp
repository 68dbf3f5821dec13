// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/ReasonWords.h"

#include <algorithm>
#include <cstdio>

#include "engine/list/TimeText.h"

namespace {

std::string Join(const WordLookup& words, const std::string& reason, ErrorCause cause, Phrase reasonPhrase)
{
    // This is a linear search of kCauseWords; any ErrorCause with no row there adds nothing to the
    // reason.
    const auto row = std::find_if(kCauseWords.begin(), kCauseWords.end(),
                                  [cause](const CauseWords& entry) { return entry.cause == cause; });
    // The same words twice ("no space left" for a full disk) say nothing more.
    if (row == kCauseWords.end() || row->phrase == reasonPhrase) {
        return reason;
    }
    // Reason and cause go through ReasonAndCause, in English "%1: %2". A write failure caused by a
    // read-only disk reads "writing the output failed: the disk is read-only".
    return FillPlaceholders(Say(words, Phrase::ReasonAndCause), {reason, Say(words, row->phrase)});
}

}  // namespace

// This is the lookup for the English text: the key is ignored and the English words come back as
// they are.
std::string EnglishWords(std::string_view /*key*/, std::string_view english)
{
    return std::string(english);
}

std::string Say(const WordLookup& words, Phrase phrase)
{
    // WordsOf indexes kPhrases by the enum's value, which the header's static_assert keeps in step
    // with Phrase's order.
    const PhraseWords& said = WordsOf(phrase);
    return words(said.key, said.english);
}

std::vector<std::string_view> ReasonKeys()
{
    std::vector<std::string_view> keys;
    // There is one key per row of kPhrases, in Phrase order.
    for (const PhraseWords& row : kPhrases) {
        keys.push_back(row.key);
    }
    return keys;
}

FailureDescription DescribeFailure(const FileFailure& failure, const WordLookup& words)
{
    FailureDescription description;
    const auto row = std::find_if(kFailureWords.begin(), kFailureWords.end(),
                                  [&failure](const FailureWords& entry) { return entry.kind == failure.kind; });
    // A kind with no row in kFailureWords gives an empty reason and an empty detail.
    if (row == kFailureWords.end()) {
        return description;
    }
    std::string reason = Say(words, row->phrase);
    switch (failure.kind) {
    // This kind returns before the cause lookup, so an error code never adds to it.
    case FailureKind::OutputMissingStream:
        // Its detail names the stream; there is no FFmpeg line to show.
        return {FillPlaceholder(std::move(reason), failure.detail), {}};
    case FailureKind::OutputShort: {
        char seconds[32] = {};
        // The missing seconds are printed with one decimal. A value of 2.345 becomes "2.3", and
        // the reason reads "the output is 2.3 s short" before any cause is added.
        std::snprintf(seconds, sizeof seconds, "%.1f", failure.shortSeconds);
        reason = FillPlaceholder(std::move(reason), seconds);
        break;
    }
    default:
        break;
    }
    // The cause comes from the error code, FFmpeg's line and the row's side. Join compares
    // phrases, not texts, so a filled-in OutputShort reason can still be joined with a cause.
    description.reason = Join(words, reason, CauseOfError(failure.error, failure.detail, row->side), row->phrase);
    // The detail is filled for every kind that reaches here, whether or not a cause was found.
    description.detail = CleanFfmpegLine(failure.detail);
    return description;
}

std::string DescribeRefusal(const ProbeResult& result, const WordLookup& words)
{
    const auto row = std::find_if(kRefusalWords.begin(), kRefusalWords.end(),
                                  [&result](const RefusalWords& entry) { return entry.outcome == result.outcome; });
    // An outcome missing from kRefusalWords gives empty text, which the header treats as a usable
    // file.
    if (row == kRefusalWords.end()) {
        return {};
    }
    // The probe runs on many threads at once: FFmpeg's one last line may be
    // another file's, so only the error code speaks here.
    return Join(words, Say(words, row->phrase), CauseOfError(result.error, {}, row->side), row->phrase);
}

std::vector<std::string> DescribeWarnings(const FileWarnings& warnings, const WordLookup& words)
{
    std::vector<std::string> parts;
    // Zero or a negative count adds nothing. A count of 1 uses the singular phrase, which holds
    // its own number; 5 fills the plural: "5 damaged packets were skipped".
    const auto count = [&parts, &words](std::int64_t number, Phrase one, Phrase many) {
        if (number == 1) {
            parts.push_back(Say(words, one));
        } else if (number > 1) {
            parts.push_back(FillPlaceholder(Say(words, many), std::to_string(number)));
        }
    };
    // Parts come out in this order: concealed pictures, damaged packets, marked packets, an early
    // end, then the lost date.
    count(warnings.concealedPictures, Phrase::ConcealedOne, Phrase::ConcealedMany);
    count(warnings.damagedPackets, Phrase::DamagedOne, Phrase::DamagedMany);
    count(warnings.corruptPackets, Phrase::MarkedOne, Phrase::MarkedMany);
    if (warnings.cut) {
        const std::string read = FormatClockText(warnings.cut->readSeconds);
        // A stated length of zero or less counts as none, so only how far the read got is said.
        if (warnings.cut->statedSeconds > 0.0) {
            parts.push_back(
                FillPlaceholders(Say(words, Phrase::EndsEarly), {read, FormatClockText(warnings.cut->statedSeconds)}));
        } else {
            parts.push_back(FillPlaceholder(Say(words, Phrase::EndsEarlyUnstated), read));
        }
    }
    if (warnings.dateNotKept) {
        parts.push_back(Say(words, Phrase::DateNotKept));
    }
    return parts;
}

namespace {

std::string CopiedWords(const CopiedStreams& copied, const WordLookup& words)
{
    if (copied.video && copied.audio) {
        return Say(words, Phrase::BothCopied);
    }
    if (copied.video) {
        return Say(words, Phrase::VideoCopied);
    }
    if (copied.audio) {
        return Say(words, Phrase::AudioCopied);
    }
    return {};
}

std::string FallbackWords(Phrase stream, CopyFallback why, const WordLookup& words)
{
    // Starting from CopyUnsound means a CopyFallback value outside the cases below still names a
    // cause.
    Phrase cause = Phrase::CopyUnsound;
    switch (why) {
    case CopyFallback::None:
        // Empty text here is what DescribeFallbacks skips.
        return {};
    case CopyFallback::Times:
        cause = Phrase::CopyTimesRefused;
        break;
    case CopyFallback::Refused:
        cause = Phrase::CopyRefused;
        break;
    case CopyFallback::Unsound:
        cause = Phrase::CopyUnsound;
        break;
    }
    // The stream's phrase holds the cause at %1: "audio encoded: its copy did not read back
    // whole".
    return FillPlaceholder(Say(words, stream), Say(words, cause));
}

}  // namespace

std::string DescribeCopied(const CopiedStreams& copied, const WordLookup& words)
{
    return CopiedWords(copied, words);
}

std::string DescribeFallbacks(const CopiedStreams& copied, const WordLookup& words)
{
    std::string text;
    // Video comes before audio, and the non-empty parts are joined by "; ". With neither stream
    // fallen back the result is empty.
    for (const std::string& fallback : {FallbackWords(Phrase::VideoEncodedAfterCopy, copied.videoFallback, words),
                                        FallbackWords(Phrase::AudioEncodedAfterCopy, copied.audioFallback, words)}) {
        if (!fallback.empty()) {
            text += (text.empty() ? "" : "; ") + fallback;
        }
    }
    return text;
}

std::string FillPlaceholder(std::string text, std::string_view value)
{
    // With a single value only "%1" is replaced; "%2" or higher is kept as written.
    return FillPlaceholders(text, {std::string(value)});
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values)
{
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // At the last character next is a zero character, so a trailing '%' is copied unchanged.
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '0');
        // Only %1 to %9 that have a matching value are replaced; "%0", "%x", or "%3" given two
        // values stay literal. Skipping the digit and never rescanning inserted text keeps a
        // value's own "%2" intact. "%1: %2" with {"a"} gives "a: %2".
        if (text[at] == '%' && next >= '1' && next <= '9' && number <= values.size()) {
            filled += values[number - 1];
            ++at;
        } else {
            filled += text[at];
        }
    }
    return filled;
}
