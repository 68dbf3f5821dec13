// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// The space check's figures (PrepareJob, engine/job/JobPreparation.h) for
// the checked rows as they are: what the job would need on the output
// folder's disk, and its free space (0 when unknown).
struct JobSpaceFigures {
    int files = 0;
    std::uint64_t neededBytes = 0;
    std::uint64_t freeBytes = 0;
};
