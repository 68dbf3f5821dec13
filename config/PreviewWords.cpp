// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/PreviewWords.h"

#include <cmath>
#include <cstdio>

#include "config/LanguageKeys.h"
#include "engine/job/OutputSpace.h"

namespace {

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value)
{
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// Up to `decimals` decimals, trailing zeros left out: 25, 29.97, 44.1.
std::string ShortNumber(double value, int decimals)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown(text);
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') {
            shown.pop_back();
        }
        if (shown.back() == '.') {
            shown.pop_back();
        }
    }
    return shown;
}

std::string Joined(const std::string& first, const std::string& second, const WordLookup& words)
{
    return Replaced(Replaced(words(kPreviewJoin, kPreviewJoinEnglish), "%1", first), "%2", second);
}

std::string DescribeAudio(const PlannedAudio& audio, const WordLookup& words)
{
    if (!audio.present) {
        return words(kPreviewNoAudio, kPreviewNoAudioEnglish);
    }
    std::string text = words(kPreviewAudioEncoded, kPreviewAudioEncodedEnglish);
    text = Replaced(std::move(text), "%1", audio.bitRate > 0 ? ShortNumber(audio.bitRate / 1000.0, 0) : "?");
    return Replaced(std::move(text), "%2", audio.sampleRate > 0 ? ShortNumber(audio.sampleRate / 1000.0, 1) : "?");
}

}  // namespace

std::vector<std::string_view> PreviewWordKeys()
{
    return {kPreviewEncoded,  kPreviewAudioEncoded, kPreviewNoAudio,  kPreviewJoin,
            kPreviewFileSize, kPreviewJobSize,      kPreviewFreeSpace};
}

std::string FrameRateText(Fraction rate)
{
    if (rate.num <= 0 || rate.den <= 0) {
        return "?";
    }
    return ShortNumber(static_cast<double>(rate.num) / rate.den, 2);
}

std::string DescribePlan(const PlannedVideo& video, const PlannedAudio& audio, const WordLookup& words)
{
    const CopiedStreams& copied = video.copied;
    if (copied.video && copied.audio) {
        return DescribeCopied(copied, words);
    }
    std::string text;
    if (copied.video) {
        text = DescribeCopied(CopiedStreams{true, false}, words);
    } else {
        text = words(kPreviewEncoded, kPreviewEncodedEnglish);
        text = Replaced(std::move(text), "%1", std::to_string(video.width));
        text = Replaced(std::move(text), "%2", std::to_string(video.height));
        text = Replaced(std::move(text), "%3", FrameRateText(video.frameRate));
    }
    const std::string sound =
        copied.audio ? DescribeCopied(CopiedStreams{false, true}, words) : DescribeAudio(audio, words);
    return Joined(text, sound, words);
}

std::string DescribePlanAndSize(const PlannedVideo& video, const PlannedAudio& audio, std::uint64_t bytes,
                                const WordLookup& words)
{
    return Joined(DescribePlan(video, audio, words),
                  FillPlaceholder(words(kPreviewFileSize, kPreviewFileSizeEnglish), ByteSizeText(bytes)), words);
}

std::string DescribeJobSpace(int files, std::uint64_t neededBytes, std::uint64_t freeBytes, const WordLookup& words)
{
    std::string text = words(kPreviewJobSize, kPreviewJobSizeEnglish);
    text = Replaced(std::move(text), "%1", std::to_string(files));
    text = Replaced(std::move(text), "%2", ByteSizeText(neededBytes));
    if (freeBytes == 0) {
        return text;
    }
    return Joined(text, FillPlaceholder(words(kPreviewFreeSpace, kPreviewFreeSpaceEnglish), ByteSizeText(freeBytes)),
                  words);
}
