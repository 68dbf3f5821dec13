// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/FileKey.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    // This resolves symbolic links and ".." for the part of the path that exists and normalizes
    // the rest.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) {
        // On error the path is only normalized by text, for example "a/./b/../c" becomes "a/c",
        // and links are not followed.
        return std::filesystem::path(path).lexically_normal().string();
    }
    return canonical.string();
}

std::string Identity(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link and its target give the same identity; a failure
    // gives the empty identity.
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) +
           ':' + std::to_string(status.st_mtim.tv_sec) + '.' + std::to_string(status.st_mtim.tv_nsec);
}

}  // namespace

FileKey KeyOfFile(const std::string& path)
{
    FileKey key;
    key.path = CanonicalPath(path);
    // The identity comes from the path as given, not from the canonical one.
    key.identity = Identity(path);
    return key;
}
