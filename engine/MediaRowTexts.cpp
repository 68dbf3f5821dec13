/*
 * Builds the texts of one list row from a path and the probe fields in the record.
 */
#include "MediaRowTexts.h"

#include <cstdio>

#include "TimeText.h"

MediaRowTexts MakeMediaRowTexts(const std::string& path, const AVConvertContext& context)
{
    MediaRowTexts row;
    row.path = path;
    const std::size_t dot = path.rfind('.');
    // The text after the last dot, or the whole path when it has none; e.g. /a/b.mkv gives mkv.
    row.format = dot == std::string::npos ? path : path.substr(dot + 1);
    row.duration = FormatDurationText(context.duration_us);
    row.size = std::to_string(context.src_width) + "*" + std::to_string(context.src_height);
    // Bit/s shown as whole kbps, truncated: 2 499 000 gives 2499kbps.
    row.videoBitRate = std::to_string(context.video_bit_rate / 1000) + "kbps";
    // A stream without any rate shows 0 rather than a division by zero.
    const double rate = context.src_frame_rate_den != 0
                            ? static_cast<double>(context.src_frame_rate_num) / context.src_frame_rate_den
                            : 0.0;
    char text[64] = {};
    // e.g. 30000/1001 gives "29.97fps"; the width 5 pads short rates with spaces.
    std::snprintf(text, sizeof text, "%5.2ffps", rate);
    row.frameRate = text;
    row.profile = std::to_string(context.video_profile);
    return row;
}
