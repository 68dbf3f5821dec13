// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/PreviewWords.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value)
{
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace

std::string FrameRateText(AVRational rate)
{
    if (rate.num <= 0 || rate.den <= 0) {
        return "?";
    }
    const double value = std::round(av_q2d(rate) * 100.0) / 100.0;
    char text[32] = {};
    if (value == std::floor(value)) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);
        std::string trimmed(text);
        if (trimmed.back() == '0') {
            trimmed.pop_back();
        }
        return trimmed;
    }
    return text;
}

std::string DescribePlannedVideo(const PlannedVideo& video, const WordLookup& words)
{
    if (video.copied.video) {
        return DescribeCopied(video.copied, words);
    }
    std::string text = words(kPreviewEncoded, kPreviewEncodedEnglish);
    text = Replaced(std::move(text), "%1", std::to_string(video.width));
    text = Replaced(std::move(text), "%2", std::to_string(video.height));
    text = Replaced(std::move(text), "%3", FrameRateText(video.frameRate));
    if (video.copied.audio) {
        text += std::string(kPreviewJoinEnglish) + DescribeCopied(video.copied, words);
    }
    return text;
}
