// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// FFmpeg's log is process-wide. The engine routes it here: shown on standard
// error only when asked (the CLI's -v), otherwise dropped, except that the
// last error line is kept so a failed file can say what FFmpeg said.

// Installs the routing; call once at start, from the main thread.
void RouteFfmpegLog(bool show);

// The worker clears the line when a file starts and reads it when it fails.
void ClearLastFfmpegError();
std::string LastFfmpegError();
