// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// FFmpeg's log is process-wide. The engine routes it here: shown on standard
// error only when asked (the CLI's -v), otherwise dropped, except that the
// last error line is kept so a failed file can say what FFmpeg said, and a
// decoder's concealment notes are counted (engine/ffmpeg/ConcealmentNotes.h).

// Installs the routing; call once at start, from the main thread.
void RouteFfmpegLog(bool show);
// Installs the routing, not shown, unless it already is: the decoders call
// it so their concealment notes are counted in any program.
void EnsureFfmpegLogRouted();

// The worker clears the line when a file starts and reads it when it fails.
void ClearLastFfmpegError();
std::string LastFfmpegError();
