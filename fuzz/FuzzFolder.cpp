// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

FuzzFolder::FuzzFolder()
{
    // TMPDIR lets a long run keep its files in memory (scripts/fuzz points it
    // at /dev/shm when that is there).
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/reelsmith-fuzz-XXXXXX";
    // mkdtemp fills in the six X's in place, so the pattern is copied into a writable buffer that
    // ends in a null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        std::perror("reelsmith fuzz: mkdtemp");
        // Abort, since no harness can run without its folder.
        std::abort();
    }
    path_ = name.data();
}

FuzzFolder::~FuzzFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left as it is.
    std::filesystem::remove_all(path_, ignored);
}

std::string FuzzFolder::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const
{
    const std::string path = PathOf(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror("reelsmith fuzz: fopen");
        std::abort();
    }
    // An empty input counts as written without calling fwrite, so data may be null, as the replay
    // runner passes for empty files.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose is checked too, because buffered bytes may only fail to write when the file is
    // closed.
    if (std::fclose(file) != 0 || !written) {
        std::perror("reelsmith fuzz: write");
        std::abort();
    }
    return path;
}
