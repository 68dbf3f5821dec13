// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/MediaRowTexts.h"

#include <cstdio>

#include "engine/list/TimeText.h"

MediaRowTexts MakeMediaRowTexts(const std::string& path, const MediaFacts& facts)
{
    MediaRowTexts row;
    row.path = path;
    const std::size_t dot = path.rfind('.');
    // rfind searches the whole path, so "dir.v/file" gives "v/file".
    row.format = dot == std::string::npos ? path : path.substr(dot + 1);
    row.duration = FormatDurationText(facts.durationUs);
    // A 1920 by 1080 stream gives "1920*1080".
    row.size = std::to_string(facts.width) + "*" + std::to_string(facts.height);
    row.videoBitRate = std::to_string(facts.videoBitRate / 1000) + "kbps";
    // A stream without any rate shows 0 rather than a division by zero.
    const double rate = facts.frameRateDen != 0 ? static_cast<double>(facts.frameRateNum) / facts.frameRateDen : 0.0;
    char text[64] = {};
    // The width 5 pads short rates, so 25 gives "25.00fps" and 5 gives " 5.00fps".
    std::snprintf(text, sizeof text, "%5.2ffps", rate);
    row.frameRate = text;
    row.profile = std::to_string(facts.videoProfile);
    return row;
}
