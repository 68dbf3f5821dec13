/*
 * Moves a video stream's nine-value display matrix between FFmpeg side data and a fixed array,
 * choosing at compile time between the side data calls on the codec parameters and the older
 * per-stream ones. A rotate tag is turned into the same kind of matrix.
 */
#include "DisplayMatrix.h"

#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/display.h>
}

// FFmpeg 6.1 moved stream side data into the codec parameters.
#define REELSMITH_CODECPAR_SIDE_DATA (LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100))

bool ReadDisplayMatrix(const AVStream& stream, std::array<std::int32_t, 9>& matrix)
{
    // Nine 32-bit values, 36 bytes; shorter side data is refused rather than copied in part.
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

std::array<std::int32_t, 9> MatrixForRotateTag(std::int32_t degrees)
{
    // Zero-filled before the helper fills it from the angle.
    std::array<std::int32_t, 9> matrix{};
    // The tag counts clockwise, the matrix helper counter-clockwise.
    av_display_rotation_set(matrix.data(), -static_cast<double>(degrees));
    return matrix;
}

bool WriteDisplayMatrix(AVStream& stream, const std::array<std::int32_t, 9>& matrix)
{
    const std::size_t bytes = sizeof(std::int32_t) * matrix.size();
#if REELSMITH_CODECPAR_SIDE_DATA
    // The new side data entry is 36 bytes, allocated by FFmpeg and held by the stream's codec
    // parameters.
    AVPacketSideData* side = av_packet_side_data_new(
        &stream.codecpar->coded_side_data, &stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX, bytes, 0);
    if (side == nullptr) {
        return false;
    }
    std::memcpy(side->data, matrix.data(), bytes);
#else
    // Here the side data is attached to the stream itself; a null result means it could not be
    // allocated.
    std::uint8_t* data = av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, bytes);
    if (data == nullptr) {
        return false;
    }
    std::memcpy(data, matrix.data(), bytes);
#endif
    return true;
}
