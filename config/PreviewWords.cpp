// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/PreviewWords.h"

#include <cmath>
#include <cstdio>

#include "config/LanguageKeys.h"
#include "engine/job/OutputSpace.h"

namespace {

// Up to `decimals` decimals, trailing zeros left out: 25, 29.97, 44.1.
std::string ShortNumber(double value, int decimals)
{
    // The buffer is zeroed and snprintf is bounded by its size. With 0 decimals "%.0f" prints no
    // point, so the trimming below is skipped and 128 stays "128".
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown(text);
    // Zeros are cut only after a point, so a whole 480 keeps its zeros. With one decimal 48 prints
    // "48.0", then becomes "48." and then "48".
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
    return FillPlaceholders(words(kPreviewJoin, kPreviewJoinEnglish), {first, second});
}

std::string DescribeAudio(const PlannedAudio& audio, const WordLookup& words)
{
    if (!audio.present) {
        return words(kPreviewNoAudio, kPreviewNoAudioEnglish);
    }
    // Rates come in units per second and are shown in thousands. A bit rate of 128000 gives "128"
    // and a sample rate of 44100 gives "44.1". A zero or negative figure shows as "?".
    return FillPlaceholders(words(kPreviewAudioEncoded, kPreviewAudioEncodedEnglish),
                            {audio.bitRate > 0 ? ShortNumber(audio.bitRate / 1000.0, 0) : "?",
                             audio.sampleRate > 0 ? ShortNumber(audio.sampleRate / 1000.0, 1) : "?"});
}

}  // namespace

std::vector<std::string_view> PreviewWordKeys()
{
    // A new preview key belongs in this list, which the language files' reading and tests go by.
    // The English constants are fallbacks, not keys, and stay out.
    return {kPreviewEncoded,  kPreviewAudioEncoded, kPreviewNoAudio,  kPreviewJoin,
            kPreviewFileSize, kPreviewJobSize,      kPreviewFreeSpace};
}

std::string FrameRateText(Fraction rate)
{
    // A zero or negative numerator or denominator gives "?" before any division. 30000/1001 gives
    // 29.97002…, printed "29.97", while 25/1 prints "25.00" and trims to "25".
    if (rate.num <= 0 || rate.den <= 0) {
        return "?";
    }
    return ShortNumber(static_cast<double>(rate.num) / rate.den, 2);
}

std::string DescribePlan(const PlannedVideo& video, const PlannedAudio& audio, const WordLookup& words)
{
    const CopiedStreams& copied = video.copied;
    // With both streams copied the plan is the copy words alone ("video and audio copied"), with
    // no join and no audio figures.
    if (copied.video && copied.audio) {
        return DescribeCopied(copied, words);
    }
    std::string text;
    // Otherwise the video part is either the copy words for video alone or the encoded size and
    // rate. The sound part then follows through the join, as copy words or as the encoded audio
    // figures.
    if (copied.video) {
        text = DescribeCopied(CopiedStreams{true, false}, words);
    } else {
        text = FillPlaceholders(
            words(kPreviewEncoded, kPreviewEncodedEnglish),
            {std::to_string(video.width), std::to_string(video.height), FrameRateText(video.frameRate)});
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
    const std::string text = FillPlaceholders(words(kPreviewJobSize, kPreviewJobSizeEnglish),
                                              {std::to_string(files), ByteSizeText(neededBytes)});
    // A zero free figure is taken as unknown, so the job's estimate is shown without the
    // free-space part.
    if (freeBytes == 0) {
        return text;
    }
    return Joined(text, FillPlaceholder(words(kPreviewFreeSpace, kPreviewFreeSpaceEnglish), ByteSizeText(freeBytes)),
                  words);
}
