// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// Gives `output` the source's modification time, to the nanosecond, as its
// modification and access time, so a converted video sorts by when it was
// filmed. (The source's own access time is the conversion's reading of it.)
// False when the source cannot be read or the output's times cannot be set.
bool KeepSourceDate(const std::string& source, const std::string& output);
