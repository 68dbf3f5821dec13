// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/DisplayMatrix.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/display.h>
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

// A 16.16 matrix entry as -1, 0 or 1; nothing for any other value. The
// entries come straight from the file: wide enough for the extremes.
std::optional<int> UnitEntry(std::int32_t entry)
{
    constexpr std::int64_t kOne = 1 << 16;
    constexpr std::int64_t kSlack = kOne / 256;  // rounding in the writers' fixed point
    const std::int64_t value = entry;
    if (std::abs(value) <= kSlack) {
        return 0;
    }
    if (std::abs(value - kOne) <= kSlack) {
        return 1;
    }
    if (std::abs(value + kOne) <= kSlack) {
        return -1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureTurn> TurnOfMatrix(const DisplayMatrix& matrix)
{
    // A point (p, q) of the stored picture is shown at
    // (a p + c q, b p + d q) plus an offset; rows run downwards.
    const auto a = UnitEntry(matrix[0]);
    const auto b = UnitEntry(matrix[1]);
    const auto c = UnitEntry(matrix[3]);
    const auto d = UnitEntry(matrix[4]);
    if (!a || !b || !c || !d || matrix[2] != 0 || matrix[5] != 0) {
        return std::nullopt;
    }
    if (*b == 0 && *c == 0 && *a != 0 && *d != 0) {
        if (*a > 0) {
            return *d > 0 ? PictureTurn::None : PictureTurn::MirrorUpDown;
        }
        return *d > 0 ? PictureTurn::MirrorLeftRight : PictureTurn::HalfTurn;
    }
    if (*a == 0 && *d == 0 && *b != 0 && *c != 0) {
        if (*b > 0) {
            // p' = c q, q' = p: the left column becomes the top row.
            return *c < 0 ? PictureTurn::Clockwise : PictureTurn::Transpose;
        }
        return *c > 0 ? PictureTurn::Counterclockwise : PictureTurn::AntiTranspose;
    }
    return std::nullopt;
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
    }
    return display;
}
