// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobSettings.h"

#include "engine/job/PanelChoices.h"

// Each "IsSource" flag overrides its text, and the channel count is always 2 whatever the panel
// says; only an unreadable frame size turns the whole result into nothing.
std::optional<JobSettings> ParsePanelTexts(const PanelTexts& texts)
{
    JobSettings settings;
    settings.keepSourceSize = texts.frameSizeIsSource;
    // With the source size chosen, the fixed text "0*0" is parsed instead, giving the 0 x 0 that
    // keepSourceSize pairs with.
    const std::optional<FrameSize> size = ParseFrameSize(texts.frameSizeIsSource ? "0*0" : texts.frameSize);
    if (!size) {
        return std::nullopt;
    }
    settings.outWidth = size->width;
    settings.outHeight = size->height;
    settings.outFrameRate = FrameRateForText(texts.frameRate);
    settings.videoBitRate = ParseRateText(texts.videoQualityIsSource ? "0" : texts.videoQuality);
    settings.sampleRate = texts.sampleRateIsSource ? 0 : ParseRateText(texts.sampleRate);
    settings.channels = 2;
    settings.audioBitRate = texts.audioQualityIsSource ? 0 : ParseRateText(texts.audioQuality);
    settings.keepSourceDate = texts.keepSourceDate;
    settings.copyFitting = texts.copyFitting;
    return settings;
}
