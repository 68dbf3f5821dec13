// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Copying never costs a file that encoding would convert: a file whose
// copied stream failed it goes again from the beginning with that stream
// encoded (the pieces of a copy cannot be continued by an encoder). Which
// stream, and why, follows from the failure.

#include <optional>

#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/output/Muxer.h"

// What one try of a file copied, and how it failed.
struct CopyTry {
    CopiedStreams copied;  // the streams this try copied
    FileFailure failure;
    FailedCopyWrite failedWrite = FailedCopyWrite::None;
};

// The streams to encode on the next try, each with its reason, added to
// those of earlier tries (`encoded`); nothing when the failure is none of
// the copy's doing (the disk, the source itself, a stop) or nothing was
// copied.
std::optional<CopiedStreams> FallBackAfter(const CopyTry& tried, const CopiedStreams& encoded);
