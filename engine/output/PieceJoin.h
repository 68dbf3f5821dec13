// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The pieces a file was written in, joined by copying their packets into
// one ordinary MP4 with its index at the front (it starts playing before
// it is all read, over a network too).

#include <string>
#include <vector>

#include "engine/output/OutputFile.h"
#include "engine/output/OutputMetadata.h"

extern "C" {
#include <libavformat/avformat.h>
}

// Copies the packets of `pieces` (oldest first, each a fragmented MP4 with
// the streams of `layout`, on the pieces' shared timeline) into `target`,
// on the output's own timeline (PieceTimeline.h). The streams' parameters,
// metadata and side data come from `layout` (the muxer's context the pieces
// were written with), the description kept from the source (tags, chapters)
// from `description`, whose streams' creation times become the tracks'
// (a stream without one gives its track none). Leaves `target` open for its
// owner to close. 0, or the AVERROR code.
int JoinPieces(const std::vector<std::string>& pieces, const AVFormatContext& layout, const OutputMetadata& description,
               OutputFile& target);
