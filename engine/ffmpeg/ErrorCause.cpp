// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/ffmpeg/ErrorCause.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace {

bool Contains(std::string_view text, std::string_view part)
{
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) { return Contains(text, part); });
}

// Codes that say what happened whichever file the step worked on.
ErrorCause CauseOfSystemError(int error)
{
    switch (error) {
    case AVERROR(ENOSPC):
    case AVERROR(EDQUOT):
        return ErrorCause::DiskFull;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return ErrorCause::NoPermission;
    case AVERROR(ENOENT):
    case AVERROR(ENOTDIR):
        return ErrorCause::Missing;
    case AVERROR(EROFS):
        return ErrorCause::ReadOnlyDisk;
    case AVERROR(EFBIG):
        return ErrorCause::TooLarge;
    case AVERROR(ENOMEM):
        return ErrorCause::OutOfMemory;
    case AVERROR(ENOSYS):
    case AVERROR_PATCHWELCOME:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_ENCODER_NOT_FOUND:
    case AVERROR_MUXER_NOT_FOUND:
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR_FILTER_NOT_FOUND:
        return ErrorCause::Unsupported;
    default:
        return ErrorCause::None;
    }
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

ErrorCause CauseOfError(int error, std::string_view ffmpegLine, ErrorSide side)
{
    if (side == ErrorSide::None) {
        return ErrorCause::None;
    }
    const ErrorCause system = CauseOfSystemError(error);
    if (system != ErrorCause::None) {
        return system;
    }
    if (side == ErrorSide::Output) {
        return error == AVERROR(EIO) ? ErrorCause::DiskError : ErrorCause::None;
    }
    // Reading: an input that ends early shows as an error at its end, or as
    // invalid data with the demuxer's word for it in the log.
    if (error == AVERROR_EOF || error == AVERROR(EIO) ||
        ContainsAny(ffmpegLine, {"partial file", "moov atom not found", "truncat", "end of file", "unexpected eof"})) {
        return ErrorCause::Incomplete;
    }
    if (side == ErrorSide::Opening) {
        return ErrorCause::None;
    }
    if (error == AVERROR_INVALIDDATA || error == AVERROR_BUG || error == AVERROR_BUG2 ||
        ContainsAny(ffmpegLine, {"invalid data", "corrupt", "error while decoding", "invalid nal", "missing picture",
                                 "no frame!", "decode_slice_header error"})) {
        return ErrorCause::DamagedData;
    }
    return ErrorCause::None;
}

std::string CleanFfmpegLine(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        // "[mov,mp4 @ 0x55d0c8a3f2c0] ": the context that logged, with its address.
        if (line[i] == '[') {
            const std::size_t close = line.find(']', i);
            if (close != std::string_view::npos && line.substr(i, close - i).find('@') != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        // Any other 0x... number is an address or an offset: no help to a user.
        const bool wordStart = i == 0 || std::isalnum(static_cast<unsigned char>(line[i - 1])) == 0;
        if (wordStart && i + 2 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
            IsHexDigit(line[i + 2])) {
            i += 2;
            while (i < line.size() && IsHexDigit(line[i])) {
                ++i;
            }
            continue;
        }
        text.push_back(line[i]);
        ++i;
    }
    // Blanks: one at a time, none before a punctuation mark or at either end.
    std::string tidy;
    tidy.reserve(text.size());
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (tidy.empty() || tidy.back() == ' ')) {
            continue;
        }
        if ((c == ',' || c == ':' || c == ';' || c == '.' || c == ')') && !tidy.empty() && tidy.back() == ' ') {
            tidy.pop_back();
        }
        tidy.push_back(blank ? ' ' : c);
    }
    while (!tidy.empty() && tidy.back() == ' ') {
        tidy.pop_back();
    }
    // A mark left with nothing before it ("@ : text" once its parts went).
    while (!tidy.empty() && (tidy.front() == ':' || tidy.front() == ',' || tidy.front() == ' ')) {
        tidy.erase(tidy.begin());
    }
    return tidy;
}
