// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/FileDate.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>

// The source's modification time is read with stat, which follows a symbolic link to the file it
// names.
bool KeepSourceDate(const std::string& source, const std::string& output)
{
    struct stat facts {};
    if (stat(source.c_str(), &facts) != 0) {
        return false;
    }
    // Both slots take st_mtim: the first sets the access time, the second the modification time.
    const std::array<timespec, 2> times = {facts.st_mtim, facts.st_mtim};
    return utimensat(AT_FDCWD, output.c_str(), times.data(), 0) == 0;
}
