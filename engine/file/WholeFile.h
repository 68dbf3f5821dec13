// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Small files read and written whole: the settings and language files, a
// job's record. A replaced file is never seen half-written, even after a
// crash or a full disk.

#include <string>
#include <string_view>
#include <sys/types.h>

enum class ReadResult { Read, Missing, Failed };

// The whole file; Missing when there is no readable file at the path (a
// folder included), Failed when one exists but cannot be read.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes);

// Every byte written to `fd`, through short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes);

// A temporary file beside the target, written, synced and renamed over it
// once complete, so a crash or a full disk leaves either the old file or the
// new one. It takes the old file's permissions, `newFileMode` when there was
// none.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644);
