// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/DisplayMatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/display.h>
#include <libavutil/rational.h>
}

// FFmpeg 6.1 moved stream side data into the codec parameters.
#define REELSMITH_CODECPAR_SIDE_DATA (LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100))

bool ReadDisplayMatrix(const AVStream& stream, DisplayMatrix& matrix)
{
    const std::size_t bytes = sizeof(std::int32_t) * matrix.size();
#if REELSMITH_CODECPAR_SIDE_DATA
    const AVPacketSideData* side = av_packet_side_data_get(
        stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (side == nullptr || side->size < bytes) {
        return false;
    }
    std::memcpy(matrix.data(), side->data, bytes);
#else
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data == nullptr || size < bytes) {
        return false;
    }
    std::memcpy(matrix.data(), data, bytes);
#endif
    return true;
}

DisplayMatrix MatrixForRotateTag(std::int32_t degrees)
{
    DisplayMatrix matrix{};
    // Both count clockwise: a phone's "rotate" of 90 is its -90 degree matrix.
    av_display_rotation_set(matrix.data(), static_cast<double>(degrees));
    return matrix;
}

bool WriteDisplayMatrix(AVStream& stream, const DisplayMatrix& matrix)
{
    const std::size_t bytes = sizeof(std::int32_t) * matrix.size();
#if REELSMITH_CODECPAR_SIDE_DATA
    AVPacketSideData* side = av_packet_side_data_new(
        &stream.codecpar->coded_side_data, &stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX, bytes, 0);
    if (side == nullptr) {
        return false;
    }
    std::memcpy(side->data, matrix.data(), bytes);
#else
    std::uint8_t* data = av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, bytes);
    if (data == nullptr) {
        return false;
    }
    std::memcpy(data, matrix.data(), bytes);
#endif
    return true;
}

namespace {

// The picture's entries a, b, c, d as wide numbers: the file's own 32-bit
// values reach the extremes.
struct Entries {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t d = 0;
};

Entries EntriesOf(const DisplayMatrix& matrix)
{
    return Entries{matrix[0], matrix[1], matrix[3], matrix[4]};
}

// An entry counts as 0 when it is this small beside the largest: the
// writers' fixed-point rounding.
constexpr std::int64_t kRoundingShare = 256;

bool IsZero(std::int64_t entry, std::int64_t largest)
{
    return std::abs(entry) * kRoundingShare <= largest;
}

// The lengths the matrix gives the stored picture's width and height (its
// x and y directions), when it is made of quarter turns and mirrors with a
// scale along each side; nothing otherwise.
struct SideScales {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

std::optional<SideScales> SideScalesOf(const DisplayMatrix& matrix)
{
    const Entries e = EntriesOf(matrix);
    if (matrix[2] != 0 || matrix[5] != 0) {
        return std::nullopt;  // a perspective
    }
    const std::int64_t largest = std::max({std::abs(e.a), std::abs(e.b), std::abs(e.c), std::abs(e.d)});
    if (largest == 0) {
        return std::nullopt;
    }
    const bool upright = IsZero(e.b, largest) && IsZero(e.c, largest);
    const bool across = IsZero(e.a, largest) && IsZero(e.d, largest);
    if (upright == across) {
        return std::nullopt;  // any other angle, or singular
    }
    // The point (1, 0) goes to (a, b), the point (0, 1) to (c, d).
    SideScales scales;
    scales.x = upright ? std::abs(e.a) : std::abs(e.b);
    scales.y = upright ? std::abs(e.d) : std::abs(e.c);
    if (IsZero(scales.x, largest) || IsZero(scales.y, largest)) {
        return std::nullopt;  // a side squeezed to nothing
    }
    return scales;
}

}  // namespace

std::optional<PictureTurn> TurnOfMatrix(const DisplayMatrix& matrix)
{
    // A point (p, q) of the stored picture is shown at
    // (a p + c q, b p + d q) plus an offset; rows run downwards. Only the
    // signs tell the turn: a scale along either side is the pixels' shape.
    const std::optional<SideScales> scales = SideScalesOf(matrix);
    if (!scales) {
        return std::nullopt;
    }
    const Entries e = EntriesOf(matrix);
    if (std::abs(e.b) < std::abs(e.a)) {
        if (e.a > 0) {
            return e.d > 0 ? PictureTurn::None : PictureTurn::MirrorUpDown;
        }
        return e.d > 0 ? PictureTurn::MirrorLeftRight : PictureTurn::HalfTurn;
    }
    if (e.b > 0) {
        // p' = c q, q' = p: the left column becomes the top row.
        return e.c < 0 ? PictureTurn::Clockwise : PictureTurn::Transpose;
    }
    return e.c > 0 ? PictureTurn::Counterclockwise : PictureTurn::AntiTranspose;
}

AVRational PixelStretchOfMatrix(const DisplayMatrix& matrix)
{
    const std::optional<SideScales> scales = SideScalesOf(matrix);
    if (!scales) {
        return AVRational{1, 1};
    }
    // Within the rounding the sides keep their shape.
    if (std::abs(scales->x - scales->y) * kRoundingShare <= std::max(scales->x, scales->y)) {
        return AVRational{1, 1};
    }
    AVRational stretch{1, 1};
    av_reduce(&stretch.num, &stretch.den, scales->x, scales->y, INT_MAX);
    return stretch;
}

namespace {

bool IsKnown(AVRational aspect)
{
    return aspect.num > 0 && aspect.den > 0;
}

// What FFmpeg's MP4 reader makes of a scaled matrix: the shown picture's
// width scale over its height scale, put into the stream's aspect when the
// file states no aspect of its own.
double ReaderAspectOfMatrix(const DisplayMatrix& matrix)
{
    const double across = std::hypot(static_cast<double>(matrix[0]), static_cast<double>(matrix[3]));
    const double down = std::hypot(static_cast<double>(matrix[1]), static_cast<double>(matrix[4]));
    return down > 0.0 ? across / down : 0.0;
}

}  // namespace

AVRational StoredSampleAspect(AVRational streamAspect, AVRational pictureAspect, const VideoDisplay& display)
{
    const AVRational stretch = display.stretch;
    const bool stretched = display.turn.has_value() && stretch.num != stretch.den;
    bool streamStated = IsKnown(streamAspect);
    if (streamStated && stretched && display.matrix) {
        // The reader's aspect is the matrix's own stretch (taken across
        // the shown picture, so turned the wrong way for a quarter turn):
        // folded in again it would count twice.
        const double reader = ReaderAspectOfMatrix(*display.matrix);
        streamStated = std::abs(av_q2d(streamAspect) - reader) > reader * 1e-6;
    }
    const AVRational stated = streamStated ? streamAspect : pictureAspect;
    if (!stretched) {
        return IsKnown(stated) ? stated : AVRational{0, 1};
    }
    return av_mul_q(IsKnown(stated) ? stated : AVRational{1, 1}, stretch);
}

bool SwapsSides(PictureTurn turn)
{
    return turn == PictureTurn::Clockwise || turn == PictureTurn::Counterclockwise || turn == PictureTurn::Transpose ||
           turn == PictureTurn::AntiTranspose;
}

const char* TurnFilters(PictureTurn turn)
{
    switch (turn) {
    case PictureTurn::None:
        return "";
    case PictureTurn::Clockwise:
        return "transpose=dir=clock";
    case PictureTurn::HalfTurn:
        return "hflip,vflip";
    case PictureTurn::Counterclockwise:
        return "transpose=dir=cclock";
    case PictureTurn::MirrorLeftRight:
        return "hflip";
    case PictureTurn::MirrorUpDown:
        return "vflip";
    case PictureTurn::Transpose:
        return "transpose=dir=cclock_flip";
    case PictureTurn::AntiTranspose:
        return "transpose=dir=clock_flip";
    }
    return "";
}

VideoDisplay ReadVideoDisplay(const AVStream& stream)
{
    VideoDisplay display;
    DisplayMatrix matrix{};
    if (ReadDisplayMatrix(stream, matrix)) {
        display.matrix = matrix;
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0)) {
        char* end = nullptr;
        const double degrees = std::strtod(tag->value, &end);
        if (end != tag->value && std::isfinite(degrees)) {
            display.matrix = MatrixForRotateTag(static_cast<std::int32_t>(std::lround(degrees)));
        }
    }
    if (display.matrix) {
        display.turn = TurnOfMatrix(*display.matrix);
        display.stretch = PixelStretchOfMatrix(*display.matrix);
    }
    return display;
}
