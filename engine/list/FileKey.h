// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What tells one file from another when files are added to the list: any
// two paths to one file (through links, ".." or a hard link) share a part.

#include <string>

struct FileKey {
    std::string path;  // the canonical path: shared through symbolic links and ".."
    // The file's device and inode, with its size and modification time (so
    // an inode number given again to a new file does not count as the old
    // one): shared by hard links. Empty when the file cannot be looked at.
    std::string identity;
};

// One look at the file (its status) besides making the path canonical.
FileKey KeyOfFile(const std::string& path);
