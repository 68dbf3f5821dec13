// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// The folder of the running executable, without a trailing separator.
// AppLocations decides from it where settings, languages and help are.
std::string GetProgramFolder();

// Tests point the program folder at a temporary folder of their own, so that
// parallel test programs never share a settings file. An empty text restores
// the real folder. An overridden folder holds everything itself, settings
// included, so no test ever reaches the user's own configuration.
void OverrideProgramFolder(const std::string& folder);
bool IsProgramFolderOverridden();
