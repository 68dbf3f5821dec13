// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A previewed file's output size, by the estimate the check before a job
// uses (OutputSpace.h), with the plan the preview found: the streams the
// job copies, the sound it has.

#include <cstdint>

#include "engine/core/JobSettings.h"
#include "engine/preview/FilePlan.h"

std::uint64_t EstimatePreviewOutputBytes(const JobSettings& settings, const FilePlan& plan);
