// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The pieces a file was written in, joined by copying their packets into
// one ordinary MP4 with its index at the front (it starts playing before
// it is all read, over a network too).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/output/OutputFile.h"
#include "engine/output/OutputMetadata.h"

extern "C" {
#include <libavformat/avformat.h>
}

// How many samples the pieces hold, all streams together (their fragments'
// headers are read, not their samples); nothing when a piece cannot be read.
std::optional<std::uint64_t> CountPieceSamples(const std::vector<std::string>& pieces);

// Bytes that hold the index (moov) of the joined file of `samples` samples
// with the streams of `layout` and the description `description`, whatever
// its tables hold: an upper bound, kept in front of the samples so the
// index is written there once, after them.
std::int64_t IndexRoom(std::uint64_t samples, const AVFormatContext& layout, const OutputMetadata& description);

// What a join did.
struct JoinOutcome {
    int code = 0;  // 0, or the AVERROR code
    // The index did not fit the room kept for it: the muxer wrote it over
    // the first samples, so the file is broken (code says so too).
    bool indexOutgrewRoom = false;
    // Where each piece after the first begins on the output's timeline: its
    // first video packet, in seconds.
    std::vector<double> seams;
};

// Copies the packets of `pieces` (oldest first, each a fragmented MP4 with
// the streams of `layout`, on the pieces' shared timeline) into `target`,
// on the output's own timeline (PieceTimeline.h). The streams' parameters,
// metadata and side data come from `layout` (the muxer's context the pieces
// were written with), the description kept from the source (tags, chapters)
// from `description`, whose streams' creation times become the tracks'
// (a stream without one gives its track none). The index goes into
// `indexRoom` bytes kept at the front (IndexRoom), each byte written once;
// with no room (0) the muxer writes it after the samples and then moves it
// to the front, writing the whole file a second time. Leaves `target` open
// for its owner to close.
JoinOutcome JoinPieces(const std::vector<std::string>& pieces, const AVFormatContext& layout,
                       const OutputMetadata& description, std::int64_t indexRoom, OutputFile& target);
