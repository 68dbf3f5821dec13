// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// When each track of an MP4 was made, kept in its track header (tkhd) and
// its media header (mdhd). The muxer writes the file's time into every
// track; a converted file's tracks keep their source streams' own times
// instead, and a stream without one gets none (0).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AVIOContext;

// Where one header keeps its creation and modification times, one after
// the other: 4 bytes each, 8 when wide (a version 1 header).
struct TrackTimeField {
    std::uint64_t offset = 0;  // from the start of the moov box
    bool wide = false;

    bool operator==(const TrackTimeField&) const = default;
};

// The time fields of each track, in the order of its trak boxes, within the
// bytes of a moov box (from its header on). Reads nothing past the bytes,
// whatever the boxes claim.
std::vector<std::vector<TrackTimeField>> FindTrackTimeFields(std::string_view moov);

// Seconds since 1904 (MP4's epoch) of a time as FFmpeg's `creation_time`
// tag spells it (ISO 8601); 0, which MP4 reads as none, for an empty or
// unreadable one or one before 1904.
std::uint64_t Mp4Seconds(const std::string& isoTime);

// Gives the tracks of the finished MP4 written through `io` their times:
// track i takes times[i] (seconds since 1904; 0: none); tracks past the end
// of `times` keep theirs. The file is read back through `readBackUrl`.
// 0, or the AVERROR code.
int SetTrackTimes(AVIOContext& io, const std::string& readBackUrl, const std::vector<std::uint64_t>& times);
