// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

// Streams no job converts, and so the probe does not count either: stills
// and DVD navigation, subtitles and data, and cover art (a picture attached
// to the file, never its video).
inline bool IsNeverConverted(const AVStream& stream)
{
    const AVCodecParameters& parameters = *stream.codecpar;
    return parameters.codec_id == AV_CODEC_ID_PNG || parameters.codec_id == AV_CODEC_ID_DVD_NAV ||
           parameters.codec_type == AVMEDIA_TYPE_SUBTITLE || parameters.codec_type == AVMEDIA_TYPE_DATA ||
           (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}
