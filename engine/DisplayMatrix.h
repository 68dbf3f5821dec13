#pragma once

// The display matrix of a video stream: how a player turns the decoded
// picture. FFmpeg keeps it as stream side data; older files carry a "rotate"
// tag instead.

#include <array>
#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

// Reads the stream's display matrix side data; false when it has none.
bool ReadDisplayMatrix(const AVStream& stream, std::array<std::int32_t, 9>& matrix);

// The matrix a "rotate" tag of the given clockwise degrees stands for.
std::array<std::int32_t, 9> MatrixForRotateTag(std::int32_t degrees);

// Gives an output stream the matrix. Call after the stream's codec parameters
// are set (setting them may clear side data on newer FFmpeg).
bool WriteDisplayMatrix(AVStream& stream, const std::array<std::int32_t, 9>& matrix);
