// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A private temporary folder for one fuzzing process: the harnesses hand the
// engine real files, as the window and the CLI do. Removed with everything in
// it when the process ends normally (libFuzzer's own exit included).

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzFolder {
public:
    FuzzFolder();
    ~FuzzFolder();
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

    // Writes the bytes to the named file (replacing it) and gives its path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;

private:
    std::string path_;
};
