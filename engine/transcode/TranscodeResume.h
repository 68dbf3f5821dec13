// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Continuing a file an earlier run was interrupted in: the new encoders
// must write packets the pieces' can be joined with, the input goes back to
// the key frame at or before where the pieces end, and the paths drop what
// the pieces hold already.

#include "engine/output/ResumePoint.h"
#include "engine/transcode/TranscodeFile.h"

// Readies `file` (input and paths open, encoders open, no output file yet)
// to continue from `point`: false, with nothing changed that matters, when
// it cannot (the encoders' streams differ from the pieces', the source has
// no start time or cannot seek, a piece cannot be cut); the file is then
// converted from its start. On success gives where the continuation begins,
// in output seconds, and file.pieces holds the pieces continued.
bool ContinueFrom(const ResumePoint& point, TranscodeFile& file, double& resumedAtSeconds);
