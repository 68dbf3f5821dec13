// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/probe/MediaProbe.h"

// reelsmith-cli probe [--json] FILE...: prints each file's list-row texts.
// Returns 0 when every file probed, 1 otherwise.
int RunProbeCommand(const std::vector<std::string>& files, bool json);
