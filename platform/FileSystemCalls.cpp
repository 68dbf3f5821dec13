// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FileSystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

bool RealExists(const std::string& path)
{
    std::error_code error;
    // An empty path is reported as absent without asking the file system.
    return !path.empty() && std::filesystem::exists(path, error);
}

CreateResult RealCreateExclusive(const std::string& path)
{
    // O_EXCL makes open fail with EEXIST whenever the name is taken, even by a symbolic link. The
    // 0644 mode is further narrowed by the umask.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0) {
        return errno == EEXIST ? CreateResult::AlreadyExists : CreateResult::Failed;
    }
    ::close(handle);
    return CreateResult::Created;
}

bool RealRemove(const std::string& path)
{
    std::error_code error;
    return std::filesystem::remove(path, error);
}

std::uintmax_t RealFreeSpace(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::space_info info = std::filesystem::space(folder, error);
    // A failed query returns 0, the value callers treat as unknown.
    return error ? 0 : info.available;
}

FileSystemCalls RealCalls()
{
    return FileSystemCalls{RealExists, RealCreateExclusive, RealRemove, RealFreeSpace};
}

}  // namespace

FileSystemCalls& FileSystem()
{
    // Built on the first call. Members that tests assign stay in force until ResetFileSystemCalls.
    static FileSystemCalls calls = RealCalls();
    return calls;
}

void ResetFileSystemCalls()
{
    FileSystem() = RealCalls();
}
