// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Damaged sources, as a bad sector or a broken transmission leaves a
// recording, and what the ffmpeg tool's decoder makes of them.

#include <cstdint>
#include <string>

#include "tests/support/TempDir.h"

// A 4 s transport stream of H.264 and AAC whose video has two 400-byte
// overwrites: the demuxer marks packets damaged and the decoder conceals
// what it lost. Gives its path.
std::string MakeTsWithOverwrittenBytes(const TempDir& dir);

// The pictures the ffmpeg tool's decoder conceals in the source's first
// video stream, decoding on one thread, where each concealment reaches its
// picture.
std::int64_t PicturesFfmpegConceals(const std::string& source);
