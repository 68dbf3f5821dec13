// SPDX-License-Identifier: GPL-2.0-or-later
#include "ReasonWords.h"

#include <algorithm>
#include <cstdio>

#include "engine/list/TimeText.h"

namespace {

std::string Join(const WordLookup& words, const std::string& reason, ErrorCause cause, std::string_view reasonKey)
{
    const auto row = std::find_if(kCauseWords.begin(), kCauseWords.end(),
                                  [cause](const CauseWords& entry) { return entry.cause == cause; });
    // The same words twice ("no space left" for a full disk) say nothing more.
    if (row == kCauseWords.end() || row->key == reasonKey) {
        return reason;
    }
    std::string joined = words(languagekeys::kYyfj, kReasonJoinEnglish);
    const std::size_t second = joined.find("%2");
    if (second != std::string::npos) {
        joined.replace(second, 2, words(row->key, row->english));
    }
    return FillPlaceholder(std::move(joined), reason);
}

}  // namespace

std::string EnglishWords(std::string_view /*key*/, std::string_view english)
{
    return std::string(english);
}

std::vector<std::string_view> ReasonKeys()
{
    std::vector<std::string_view> keys = {
        languagekeys::kYyfj,  languagekeys::kSjtg1, languagekeys::kSjtg, languagekeys::kHmxf1, languagekeys::kHmxf,
        languagekeys::kBjsh1, languagekeys::kBjsh,  languagekeys::kYtjs, languagekeys::kYtjs1, languagekeys::kRqwbl,
        languagekeys::kFzsp,  languagekeys::kFzyp,  languagekeys::kFzqb};
    const auto add = [&keys](std::string_view key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    };
    for (const FailureWords& row : kFailureWords) {
        add(row.key);
    }
    for (const RefusalWords& row : kRefusalWords) {
        add(row.key);
    }
    for (const CauseWords& row : kCauseWords) {
        add(row.key);
    }
    return keys;
}

FailureDescription DescribeFailure(const FileFailure& failure, const WordLookup& words)
{
    FailureDescription description;
    const auto row = std::find_if(kFailureWords.begin(), kFailureWords.end(),
                                  [&failure](const FailureWords& entry) { return entry.kind == failure.kind; });
    if (row == kFailureWords.end()) {
        return description;
    }
    std::string reason = words(row->key, row->english);
    switch (failure.kind) {
    case FailureKind::OutputMissingStream:
        // Its detail names the stream; there is no FFmpeg line to show.
        return {FillPlaceholder(std::move(reason), failure.detail), {}};
    case FailureKind::OutputShort: {
        char seconds[32] = {};
        std::snprintf(seconds, sizeof seconds, "%.1f", failure.shortSeconds);
        reason = FillPlaceholder(std::move(reason), seconds);
        break;
    }
    default:
        break;
    }
    description.reason = Join(words, reason, CauseOfError(failure.error, failure.detail, row->side), row->key);
    description.detail = CleanFfmpegLine(failure.detail);
    return description;
}

std::string DescribeRefusal(const ProbeResult& result, const WordLookup& words)
{
    const auto row = std::find_if(kRefusalWords.begin(), kRefusalWords.end(),
                                  [&result](const RefusalWords& entry) { return entry.outcome == result.outcome; });
    if (row == kRefusalWords.end()) {
        return {};
    }
    // The probe runs on many threads at once: FFmpeg's one last line may be
    // another file's, so only the error code speaks here.
    return Join(words, words(row->key, row->english), CauseOfError(result.error, {}, row->side), row->key);
}

std::vector<std::string> DescribeWarnings(const FileWarnings& warnings, const WordLookup& words)
{
    std::vector<std::string> parts;
    const auto count = [&parts, &words](std::int64_t number, std::string_view oneKey, std::string_view one,
                                        std::string_view manyKey, std::string_view many) {
        if (number == 1) {
            parts.push_back(words(oneKey, one));
        } else if (number > 1) {
            parts.push_back(FillPlaceholder(words(manyKey, many), std::to_string(number)));
        }
    };
    count(warnings.concealedPictures, languagekeys::kHmxf1, kConcealedOneEnglish, languagekeys::kHmxf,
          kConcealedManyEnglish);
    count(warnings.damagedPackets, languagekeys::kSjtg1, kDamagedOneEnglish, languagekeys::kSjtg, kDamagedManyEnglish);
    count(warnings.corruptPackets, languagekeys::kBjsh1, kMarkedOneEnglish, languagekeys::kBjsh, kMarkedManyEnglish);
    if (warnings.cut) {
        const std::string read = FormatClockText(warnings.cut->readSeconds);
        if (warnings.cut->statedSeconds > 0.0) {
            std::string text = words(languagekeys::kYtjs, kEndsEarlyEnglish);
            const std::size_t second = text.find("%2");
            if (second != std::string::npos) {
                text.replace(second, 2, FormatClockText(warnings.cut->statedSeconds));
            }
            parts.push_back(FillPlaceholder(std::move(text), read));
        } else {
            parts.push_back(FillPlaceholder(words(languagekeys::kYtjs1, kEndsEarlyUnstatedEnglish), read));
        }
    }
    if (warnings.dateNotKept) {
        parts.push_back(words(languagekeys::kRqwbl, kDateNotKeptEnglish));
    }
    return parts;
}

std::string DescribeCopied(const CopiedStreams& copied, const WordLookup& words)
{
    if (copied.video && copied.audio) {
        return words(languagekeys::kFzqb, kBothCopiedEnglish);
    }
    if (copied.video) {
        return words(languagekeys::kFzsp, kVideoCopiedEnglish);
    }
    if (copied.audio) {
        return words(languagekeys::kFzyp, kAudioCopiedEnglish);
    }
    return {};
}

std::string FillPlaceholder(std::string text, std::string_view value)
{
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + value.size())) {
        text.replace(at, 2, value);
    }
    return text;
}
