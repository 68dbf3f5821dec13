// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The file tests the windows make, each one replaceable so that tests can
// stand in for places a root process cannot be kept from writing.

#include <cstdint>
#include <functional>
#include <string>

enum class CreateResult { Created, AlreadyExists, Failed };

struct FileSystemCalls {
    std::function<bool(const std::string& path)> exists;
    // Creates a new empty file; never opens or truncates one that is there.
    std::function<CreateResult(const std::string& path)> createExclusive;
    std::function<bool(const std::string& path)> remove;
    // Free bytes of the folder's volume; 0 when unknown.
    std::function<std::uintmax_t(const std::string& folder)> freeSpace;
};

// The calls in use; tests assign members, ResetFileSystemCalls puts the real
// ones back.
FileSystemCalls& FileSystem();
void ResetFileSystemCalls();
