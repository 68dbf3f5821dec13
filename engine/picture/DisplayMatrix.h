// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The display matrix of a video stream: how a player turns the decoded
// picture. FFmpeg keeps it as stream side data; older files carry a "rotate"
// tag instead.

#include <array>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

using DisplayMatrix = std::array<std::int32_t, 9>;

// The eight ways a picture can be turned by quarter turns and mirrors, as a
// player shows it (picture rows run downwards).
enum class PictureTurn : std::uint8_t {
    None,
    Clockwise,         // a quarter turn clockwise: a phone held upright
    HalfTurn,          // upside down
    Counterclockwise,  // a quarter turn counterclockwise
    MirrorLeftRight,
    MirrorUpDown,
    Transpose,      // mirrored along the main diagonal: rows become columns
    AntiTranspose,  // mirrored along the other diagonal
};

// The turn a matrix stands for, whatever its scale along each side;
// nothing when it is not made of quarter turns and mirrors (any other angle,
// a perspective, a singular matrix).
std::optional<PictureTurn> TurnOfMatrix(const DisplayMatrix& matrix);

// How much wider than high the matrix shows each stored pixel, in the
// stored picture's directions (its scale along the width over that along
// the height): 1/1 for an even scale, or a matrix TurnOfMatrix does not read.
AVRational PixelStretchOfMatrix(const DisplayMatrix& matrix);

// True when the turned picture is as wide as the stored one is high.
bool SwapsSides(PictureTurn turn);

// The FFmpeg filters that turn the pixels; empty for None.
const char* TurnFilters(PictureTurn turn);

// What a video stream says about its display: the matrix (from side data, or
// from a "rotate" tag) and the turn it stands for.
struct VideoDisplay {
    std::optional<DisplayMatrix> matrix;
    std::optional<PictureTurn> turn;  // set when the matrix is quarter turns and mirrors
    AVRational stretch{1, 1};         // PixelStretchOfMatrix: folded into the pixels' shape
    // The turn the worker applies to the pixels: None when there is no
    // matrix or it is not made of quarter turns.
    PictureTurn applied() const { return turn.value_or(PictureTurn::None); }
};
VideoDisplay ReadVideoDisplay(const AVStream& stream);

// The shape of the stored picture's pixels with the matrix's stretch folded
// in (a turned picture's shape is then this one turned): the stream's
// aspect (the container's), else the pictures' own, times the stretch. 0/1
// when none is known and nothing is stretched. FFmpeg's MP4 reader puts a
// scaled matrix into the stream's aspect itself when the file states none
// (read across the shown picture, so the wrong way round for a quarter
// turn): a stream aspect that is that reading does not count twice.
AVRational StoredSampleAspect(AVRational streamAspect, AVRational pictureAspect, const VideoDisplay& display);

// Reads the stream's display matrix side data; false when it has none.
bool ReadDisplayMatrix(const AVStream& stream, DisplayMatrix& matrix);

// The matrix a "rotate" tag of the given clockwise degrees stands for.
DisplayMatrix MatrixForRotateTag(std::int32_t degrees);

// Gives an output stream the matrix. Call after the stream's codec parameters
// are set (setting them may clear side data on newer FFmpeg). False when the
// side data cannot be allocated.
bool WriteDisplayMatrix(AVStream& stream, const DisplayMatrix& matrix);
