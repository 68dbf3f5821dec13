// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// Whether a file can be created in the folder: creates a probe file
// exclusively and deletes it again. A file of the probe's name that is
// already there is left alone and another name is tried, so the test never
// deletes a file it did not make.
bool CanCreateFileIn(const std::string& folder);
