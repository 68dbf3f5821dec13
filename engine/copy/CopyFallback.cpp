// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/CopyFallback.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace {

// The disk's own errors: another try writes to the same disk.
bool IsDiskError(int error)
{
    for (const int code : {EIO, ENOSPC, EDQUOT, EROFS, EFBIG, EACCES, EPERM, ENAMETOOLONG, ENOENT}) {
        if (error == AVERROR(code)) {
            return true;
        }
    }
    return false;
}

// Failures no stream's copy causes.
bool IsCopysDoing(const FileFailure& failure)
{
    switch (failure.kind) {
    case FailureKind::None:
    case FailureKind::CannotOpen:
    case FailureKind::NotAFile:
    case FailureKind::CopyProtected:
    case FailureKind::NoVideo:
    case FailureKind::DiskFull:
        return false;
    case FailureKind::OutputCreate:
    case FailureKind::WriteFailed:
        return !IsDiskError(failure.error);
    case FailureKind::CodecSetup:
    case FailureKind::DecodeFailed:
    case FailureKind::EncodeFailed:
    case FailureKind::NoPicture:
    case FailureKind::DamagedData:
    case FailureKind::OutputUnreadable:
    case FailureKind::OutputMissingStream:
    case FailureKind::OutputShort:
        return true;
    }
    return false;
}

}  // namespace

std::optional<CopiedStreams> FallBackAfter(const CopyTry& tried, const CopiedStreams& encoded)
{
    if (!tried.copied.any() || !IsCopysDoing(tried.failure)) {
        return std::nullopt;
    }
    CopiedStreams next = encoded;
    next.video = false;
    next.audio = false;
    if (tried.failedWrite != FailedCopyWrite::None) {
        // FFmpeg's muxer refuses times it cannot store with EINVAL.
        const CopyFallback why = tried.failure.error == AVERROR(EINVAL) ? CopyFallback::Times : CopyFallback::Refused;
        (tried.failedWrite == FailedCopyWrite::Video ? next.videoFallback : next.audioFallback) = why;
        return next;
    }
    // A set-up the output refused, or an output that did not read back
    // whole: any copied stream may be the cause.
    const CopyFallback why =
        tried.failure.kind == FailureKind::OutputCreate || tried.failure.kind == FailureKind::CodecSetup
            ? CopyFallback::Refused
            : CopyFallback::Unsound;
    if (tried.copied.video) {
        next.videoFallback = why;
    }
    if (tried.copied.audio) {
        next.audioFallback = why;
    }
    return next;
}
