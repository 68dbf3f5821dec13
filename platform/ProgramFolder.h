#pragma once

#include <string>

// The folder of the running executable, without a trailing separator. The
// settings file and the languages folder lie there.
std::string GetProgramFolder();

// Tests point the program folder at a temporary folder of their own, so that
// parallel test programs never share a settings file. An empty text restores
// the real folder.
void OverrideProgramFolder(const std::string& folder);
