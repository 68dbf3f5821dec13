// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Where an interrupted conversion of a file can go on: read from the output
// pieces its earlier run left (fragmented MP4s, oldest first).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/rational.h>
}

// One output stream of the pieces, as the continuation's encoder must match.
struct PieceStream {
    int type = -1;       // AVMediaType
    int codecId = 0;     // AVCodecID
    int width = 0;       // video
    int height = 0;      // video
    int sampleRate = 0;  // audio
    std::vector<std::uint8_t> extradata;
};

struct ResumePoint {
    // The pieces to continue, oldest first, and how many bytes of each are
    // whole fragments (the rest is cut off before the continuation).
    std::vector<std::string> pieces;
    std::vector<std::uint64_t> wholeBytes;
    // Pieces that hold no whole fragment: nothing in them to keep.
    std::vector<std::string> emptyPieces;
    std::vector<PieceStream> streams;  // in the output's order
    // Where the video and the audio end on the output's timeline (video
    // starts at 0), as ticks of their time bases.
    std::int64_t videoEnd = 0;
    AVRational videoTimeBase{0, 1};
    std::int64_t audioEnd = 0;
    AVRational audioTimeBase{0, 1};
    bool audio = false;

    double videoSeconds() const;
};

// True when an encoder's parameters (its extradata as it opened) describe
// the same stream as the pieces', so packets of both can be joined. H.264
// parameter sets are compared whatever their packaging (the muxer turns the
// encoder's start-code form into the avcC form the pieces hold).
bool MatchesPieceStream(const PieceStream& piece, const AVCodecParameters& encoder);

// Reads the pieces: nothing when they cannot be continued (a piece missing,
// not a regular file, unreadable, streams that differ between pieces, or no
// whole fragment with a picture at all).
std::optional<ResumePoint> ReadResumePoint(const std::vector<std::string>& pieces);

// How far an interrupted file's pieces reach on its output's timeline, in
// seconds; 0 when they cannot be continued. Reads, never changes, them.
double ResumablePiecesSeconds(const std::vector<std::string>& pieces);

// Cuts each piece to its whole fragments (what a killed write left after
// them is never part of the output). False when a piece cannot be cut.
bool CutPiecesToWholeFragments(const ResumePoint& point);

// Removes the pieces that are ours to remove: regular files with a piece's
// hidden name (WorkFiles.h), never anything a link points to.
void RemovePieces(const std::vector<std::string>& pieces);
