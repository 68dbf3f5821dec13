// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// FFmpeg reads a name with a colon in it ("clip:1.mp4") as a protocol and
// address; the paths we are given always name local files, so they are
// opened through the file protocol explicitly.
inline std::string LocalFileUrl(const std::string& path)
{
    return "file:" + path;
}
