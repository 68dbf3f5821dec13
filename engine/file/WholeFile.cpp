// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/file/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/file/FileDescriptor.h"

ReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    // O_CLOEXEC keeps the descriptor out of programs this process may exec. The FileDescriptor
    // closes it on every return.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        // A missing file, or a path through something that is not a folder, is Missing. Any other
        // open failure, such as a permission error, is Failed.
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    char buffer[65536] = {};
    while (true) {
        // Reads until read returns 0. `bytes` is appended to, never cleared, so anything the
        // caller already put there stays in front.
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) {
            return ReadResult::Read;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Opening a folder read-only can succeed, and only the read then fails with EISDIR.
            // That case is therefore reported as Missing too.
            return errno == EISDIR ? ReadResult::Missing : ReadResult::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write advances `done`, and the loop writes the rest.
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode)
{
    // mkstemp replaces the XXXXXX in a writable buffer with a unique name and creates the file.
    // Putting it beside the target keeps the rename within one file system.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor file(::mkstemp(name.data()));
    if (!file.valid()) {
        return false;
    }
    const std::string tempPath = name.data();
    struct stat old = {};
    // Keeps all permission bits of the existing file (07777 includes setuid, setgid and sticky).
    // With no existing file, newFileMode is used.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode;
    // fsync runs before the rename, so the new bytes are on disk before the target's name points
    // at them.
    const bool written = ::fchmod(file.get(), mode) == 0 && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    // Close runs first, even when `written` is false, so the descriptor is always closed. Any
    // failure removes the temporary file and leaves the target as it was.
    if (!file.Close() || !written || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        std::remove(tempPath.c_str());
        return false;
    }
    return true;
}
