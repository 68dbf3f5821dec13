// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/MediaFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool HasMediaExtension(std::string_view path)
{
    // The search stops at either '.' or '/', so only a dot in the last path component counts:
    // "dir.d/file" finds '/' and is refused.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') {
        return false;
    }
    // "a.tar.mp4" gives "mp4"; "a." gives an empty extension, which matches no entry.
    const std::string_view extension = path.substr(dot + 1);
    const auto sameLetters = [&extension](std::string_view known) {
        return std::equal(extension.begin(), extension.end(), known.begin(), known.end(), [](char a, char b) {
            // Only the path's letters are lowered, and the known extensions are compared as
            // written (all lower case); the four-iterator std::equal also requires the same
            // length.
            return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        });
    };
    return std::any_of(kMediaExtensions.begin(), kMediaExtensions.end(), sameLetters);
}

std::vector<std::string> ExpandGivenPaths(const std::vector<GivenPath>& given)
{
    std::vector<std::string> files;
    for (const GivenPath& entry : given) {
        if (!entry.isFolder) {
            // A plain file passes through whatever its extension; only files found inside folders
            // are filtered.
            files.push_back(entry.path);
            continue;
        }
        std::vector<fs::path> media;
        for (const std::string& found : entry.found) {
            if (HasMediaExtension(found)) {
                media.emplace_back(found);
            }
        }
        // Path order compares folder names first, so a folder's files stay
        // together ("a/z.mp4" before "a-b/c.mp4").
        std::sort(media.begin(), media.end());
        for (const fs::path& path : media) {
            files.push_back(path.string());
        }
    }
    return files;
}

std::vector<GivenPath> LookAtGivenPaths(const std::vector<std::string>& paths, std::stop_token stop)
{
    std::vector<GivenPath> given;
    given.reserve(paths.size());
    for (const std::string& path : paths) {
        if (stop.stop_requested()) {
            break;
        }
        GivenPath entry;
        entry.path = path;
        std::error_code error;
        // With the error_code overload, a path that cannot be looked at counts as not a folder and
        // is kept as a file.
        entry.isFolder = fs::is_directory(path, error);
        if (entry.isFolder) {
            const auto options = fs::directory_options::skip_permission_denied;
            // Folders that deny permission are skipped; any other error ends the walk of this
            // folder and keeps what was found.
            for (fs::recursive_directory_iterator it(path, options, error), end; !error && it != end;
                 it.increment(error)) {
                if (stop.stop_requested()) {
                    // This leaves only the walk; the outer loop sees the stop before the next
                    // path.
                    break;
                }
                std::error_code typeError;
                // A directory entry's status follows symbolic links, and an error counts as not a
                // regular file.
                if (it->is_regular_file(typeError)) {
                    entry.found.push_back(it->path().string());
                }
            }
        }
        // A folder whose walk was stopped midway is still added, with the files found so far.
        given.push_back(std::move(entry));
    }
    return given;
}
