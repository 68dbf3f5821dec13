// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace {

// Set only by tests before any window or setting is used; UI thread only.
std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

}  // namespace

std::string GetProgramFolder()
{
    if (!ProgramFolderOverride().empty()) {
        return ProgramFolderOverride();
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return ".";
    }
    return exe.parent_path().string();
}

void OverrideProgramFolder(const std::string& folder)
{
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    ProgramFolderOverride() = trimmed;
}

bool IsProgramFolderOverridden()
{
    return !ProgramFolderOverride().empty();
}
