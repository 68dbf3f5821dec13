// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Checks of a source that the probe and the worker share: what the path
// names, and whether a track is copy-protected.

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

enum class SourcePathKind {
    RegularFile,  // or a link to one
    Missing,      // nothing there, or it cannot be looked at
    NotAFile,     // a folder, pipe, socket or device: opening it could block or never end
};

SourcePathKind CheckSourcePath(const std::string& path);

// What FFmpeg tells about encryption: common encryption (MP4's CENC) puts
// its key information on the stream and on every encrypted packet; ASF's
// content encryption object becomes the file's ASF_Protection_Type tag.
bool IsEncryptedStream(const AVStream& stream);
bool IsEncryptedPacket(const AVPacket& packet);
bool IsProtectedInput(const AVFormatContext& input);
