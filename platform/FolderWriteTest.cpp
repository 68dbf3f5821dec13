// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FolderWriteTest.h"

#include "platform/FileSystemCalls.h"

namespace {

constexpr int kNameAttempts = 100;

std::string ProbeFileName(int attempt)
{
    if (attempt == 0) {
        return "jlewhqlhqwenqfwk.mp4";
    }
    return "jlewhqlhqwenqfwk(" + std::to_string(attempt) + ").mp4";
}

}  // namespace

bool CanCreateFileIn(const std::string& folder)
{
    // Attempt 0 uses the plain probe name, and attempts 1 to 99 add "(n)" before ".mp4".
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = folder + "/" + ProbeFileName(attempt);
        const CreateResult result = FileSystem().createExclusive(path);
        if (result == CreateResult::Created) {
            // Only the file this call has just created is removed.
            FileSystem().remove(path);
            return true;
        }
        // Any failure other than a taken name ends the test at once.
        if (result == CreateResult::Failed) {
            return false;
        }
    }
    // All 100 names were already taken.
    return false;
}
