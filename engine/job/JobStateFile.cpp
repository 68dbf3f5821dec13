// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobStateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "engine/file/FileDescriptor.h"
#include "engine/file/WholeFile.h"

namespace {

constexpr std::string_view kStateEnding = ".state";
constexpr std::string_view kLockEnding = ".lock";
// A record of the largest job is a few megabytes; anything far past that is
// not ours.
constexpr off_t kLargestRecord = 64 * 1024 * 1024;

// Assumes the path ends in ".state" (TakeInterruptedJob checks this first): "dir/job-42-7.state"
// gives "dir/job-42-7.lock".
std::string LockPathOf(const std::string& statePath)
{
    return statePath.substr(0, statePath.size() - kStateEnding.size()) + std::string(kLockEnding);
}

// Opens (making it when missing) and locks a lock file without waiting:
// the descriptor, or -1 when another process holds it or it cannot be had.
int LockFile(const std::string& path, bool mustBeNew)
{
    // With mustBeNew, O_EXCL makes an existing name fail with EEXIST, which Create's loop tells
    // apart from other errors; a takeover instead opens the existing lock, or makes one.
    // O_NOFOLLOW refuses a symbolic link at the name.
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mustBeNew ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        return -1;
    }
    // The flock lasts while the descriptor stays open, so whoever holds a JobStateFile owns its
    // record against every other process until it is destroyed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A record is a regular file of ours of a few megabytes at most; anything
// else at its name is not read.
std::optional<std::string> ReadRecordText(const std::string& path)
{
    struct stat facts {};
    std::string text;
    // lstat rather than stat, so a symbolic link is refused instead of followed; the size is
    // checked before anything is read.
    if (::lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size > kLargestRecord ||
        ReadWholeFile(path, text) != ReadResult::Read) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

JobStateFile::JobStateFile(std::string statePath, std::string lockPath, int lockFd)
    : statePath_(std::move(statePath)), lockPath_(std::move(lockPath)), lockFd_(lockFd)
{
}

// Closing frees the lock but leaves both files on disk; a record not removed is found by a later
// TakeInterruptedJob.
JobStateFile::~JobStateFile()
{
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::unique_ptr<JobStateFile> JobStateFile::Create(const std::string& folder)
{
    // A new folder gets mode 0700; an existing one keeps its mode.
    if (folder.empty()) {
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return nullptr;
        }
        ::chmod(folder.c_str(), 0700);
    }
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The stem joins the process id and a random number, e.g. "folder/job-4242-918273.lock"; a
        // name already taken is retried up to 16 times, and any other error gives up at once.
        const std::string stem = folder + "/job-" + std::to_string(::getpid()) + "-" + std::to_string(random());
        const std::string lockPath = stem + std::string(kLockEnding);
        const int fd = LockFile(lockPath, true);
        if (fd >= 0) {
            return std::unique_ptr<JobStateFile>(new JobStateFile(stem + std::string(kStateEnding), lockPath, fd));
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

bool JobStateFile::Save(const JobRecord& record)
{
    if (!ReplaceFile(statePath_, FormatJobRecord(record), 0600)) {
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = statePath_.substr(0, statePath_.rfind('/'));
    const FileDescriptor folderFile(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.valid()) {
        ::fsync(folderFile.get());
    }
    return true;
}

// Only the names go: the descriptor stays open and the lock held until the destructor.
void JobStateFile::Remove()
{
    ::unlink(statePath_.c_str());
    ::unlink(lockPath_.c_str());
}

// Builds taken-over records; a friend, so the constructor stays private.
struct InterruptedJobFinder {
    static std::unique_ptr<JobStateFile> Make(const std::string& statePath, int fd)
    {
        return std::unique_ptr<JobStateFile>(new JobStateFile(statePath, LockPathOf(statePath), fd));
    }
};

// Every record whose lock can be had is taken over; an unreadable one is removed, and when a newer
// one replaces the current choice, the older JobStateFile is destroyed, freeing its lock and
// leaving its record for a later call.
std::optional<InterruptedJob> TakeInterruptedJob(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::optional<InterruptedJob> newest;
    std::filesystem::file_time_type newestTime{};
    std::vector<std::string> lockOnly;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("job-", 0) != 0) {
            continue;
        }
        if (name.ends_with(kLockEnding)) {
            lockOnly.push_back(entry.path().string());
            continue;
        }
        if (!name.ends_with(kStateEnding)) {
            continue;
        }
        const std::string statePath = entry.path().string();
        const int fd = LockFile(LockPathOf(statePath), false);
        if (fd < 0) {
            continue;  // its job is running in another process
        }
        std::unique_ptr<JobStateFile> file = InterruptedJobFinder::Make(statePath, fd);
        const std::optional<std::string> text = ReadRecordText(statePath);
        std::optional<JobRecord> record = text ? ParseJobRecord(*text) : std::nullopt;
        if (!record) {
            file->Remove();
            continue;
        }
        const std::filesystem::file_time_type time = std::filesystem::last_write_time(statePath, error);
        // The first readable record is taken even when its time cannot be read; a later one
        // replaces it only with a readable, newer time.
        if (!newest || (!error && time > newestTime)) {
            newest = InterruptedJob{std::move(file), std::move(*record)};
            newestTime = error ? newestTime : time;
        }
    }
    // A process that died between making its lock and its first record left
    // only the lock.
    for (const std::string& lockPath : lockOnly) {
        const std::string statePath =
            lockPath.substr(0, lockPath.size() - kLockEnding.size()) + std::string(kStateEnding);
        // A lock with a record beside it was either taken over above or belongs to a running job.
        if (std::filesystem::exists(statePath, error)) {
            continue;
        }
        const int fd = LockFile(lockPath, false);
        // Locking first proves no live process holds the orphan lock; it is unlinked while still
        // locked.
        if (fd >= 0) {
            ::unlink(lockPath.c_str());
            ::close(fd);
        }
    }
    return newest;
}

std::optional<std::vector<std::string>> RecordedWorkPieces(const std::string& folder)
{
    std::vector<std::string> pieces;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        // No folder yet: no records.
        return error == std::errc::no_such_file_or_directory ? std::optional(pieces) : std::nullopt;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("job-", 0) != 0 || !name.ends_with(kStateEnding)) {
            continue;
        }
        const std::optional<std::string> text = ReadRecordText(entry.path().string());
        const std::optional<JobRecord> record = text ? ParseJobRecord(*text) : std::nullopt;
        if (!record) {
            continue;
        }
        for (const RecordedFile& file : record->files) {
            pieces.insert(pieces.end(), file.file.resumePieces.begin(), file.file.resumePieces.end());
        }
    }
    return pieces;
}
