// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Result of one job file, reported through the job's progress and read by
// the window's progress tick and the CLI.
enum class FileStatus : std::uint8_t {
    Pending = 255,
    Converted = 1,
    Failed = 2,
    Stopped = 3,  // a stop came while it was in work; its partial output is kept
};
