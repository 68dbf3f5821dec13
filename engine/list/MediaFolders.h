// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Folders given to the adding are replaced by the media files inside them.

#include <array>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The extensions the open dialog offers as media, in its order; the later
// ones are containers FFmpeg reads that the first list did not have.
inline constexpr std::array<std::string_view, 33> kMediaExtensions = {
    "rm",  "rmvb", "flv", "swf", "f4v",  "mov", "qt",  "avi", "mpg",  "mpeg", "mod",
    "tod", "mts",  "ts",  "nut", "h264", "nsv", "dv",  "m2t", "vob",  "dat",  "mkv",
    "mp4", "m4v",  "3gp", "3g2", "3gpp", "asf", "wmv", "wm",  "webm", "m2ts", "ogv"};

// Whether the path ends in one of kMediaExtensions, in any letter case.
bool HasMediaExtension(std::string_view path);

// One path as given: a file stays as it is; a folder brings the files found
// below it (any order, any kind).
struct GivenPath {
    std::string path;
    bool isFolder = false;
    std::vector<std::string> found;
};

// The files to add, in the given order; each folder is replaced by its media
// files sorted by path (folder by folder, then by name).
std::vector<std::string> ExpandGivenPaths(const std::vector<GivenPath>& given);

// Looks at the file system: which given paths are folders, and every
// regular file below each, recursively. Gives up (returning what it has)
// once a stop is requested.
std::vector<GivenPath> LookAtGivenPaths(const std::vector<std::string>& paths, std::stop_token stop);
