// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Why a job file failed, as codes: the windows and the CLI turn them into
// words. Written by the worker before it marks the file Failed, read by the
// others after they see that status.
enum class FailureKind : std::uint8_t {
    None,
    CannotOpen,           // the input cannot be opened or read as media
    NotAFile,             // the input is a folder, pipe or device: never opened
    CopyProtected,        // a track to convert is encrypted
    NoVideo,              // no video stream that can be decoded
    CodecSetup,           // a decoder or encoder could not be started
    OutputCreate,         // the output file could not be created
    DiskFull,             // the output disk filled up
    WriteFailed,          // any other failed write of the output
    DecodeFailed,         // the decoder failed mid-file
    EncodeFailed,         // a picture could not be made or an encoder refused a frame
    NoPicture,            // the video gave no picture
    DamagedData,          // most of the video is damaged (or none of it decoded)
    OutputUnreadable,     // the finished output does not read or decode to its end
    OutputMissingStream,  // the finished output lacks a stream (detail: "video" or "audio")
    OutputShort,          // an output stream ends early (shortSeconds)
};

struct FileFailure {
    FailureKind kind = FailureKind::None;
    int error = 0;              // FFmpeg error code (AVERROR), 0 when none applies
    double shortSeconds = 0.0;  // OutputShort: how much is missing
    std::string detail;         // OutputMissingStream: which stream; else FFmpeg's last error line, if any
};

// Keeps the first failure of a file: later ones add nothing.
inline void NoteFailure(FileFailure& failure, FailureKind kind, int error = 0)
{
    if (failure.kind == FailureKind::None) {
        failure.kind = kind;
        failure.error = error;
    }
}
