// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/output/OutputNamer.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

// 64 KiB buffer for FFmpeg's I/O context, which owns it once avio_alloc_context succeeds.
constexpr int kBufferSize = 1 << 16;
// Numbers 0 to 10000 are tried, so 10001 names in all before the search gives up with EEXIST.
constexpr int kMaxNumberedNames = 10000;

}  // namespace

OutputFile::~OutputFile()
{
    // The I/O context goes first, while the descriptor its callbacks write to is still open; Close
    // sets fd_ to -1, so nothing is closed twice.
    io_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int OutputFile::Create(const std::string& wanted, OutputWriteFunction write)
{
    const std::string stem = OutputStem(wanted);
    return CreateFirstFree(
        [&](int number) {
            // The wanted name first, then its numbered ones.
            if (number == 0) {
                return wanted;
            }
            const std::string numbered = NumberedOutputPath(stem, number - 1);
            // nameFor(1) asks for numbered name 0. If that equals `wanted`, which number 0 already
            // tried, numbered name 1 is used instead.
            return numbered == wanted ? NumberedOutputPath(stem, number) : numbered;
        },
        write);
}

int OutputFile::CreateFirstFree(const std::function<std::string(int)>& nameFor, OutputWriteFunction write)
{
    // A null write function falls back to ::write.
    write_ = write != nullptr ? write : ::write;
    std::string candidate;
    for (int number = 0; number <= kMaxNumberedNames; ++number) {
        candidate = nameFor(number);
        // O_EXCL with O_CREAT never follows a link: a planted one is "taken".
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            break;
        }
        // Only "already exists" moves on to the next name. Any other open error ends the search
        // with that errno.
        if (errno != EEXIST) {
            return AVERROR(errno);
        }
    }
    // The loop ran out of numbers without opening anything.
    if (fd_ < 0) {
        return AVERROR(EEXIST);
    }
    path_ = candidate;
    // Held while the file is open: a leftover work file of a process that
    // is gone can be told from one another job is writing
    // (RemoveLeftoverWorkFiles). Nobody else can hold it yet.
    static_cast<void>(::flock(fd_, LOCK_EX | LOCK_NB));
    struct stat made {};
    // If fstat fails, device_ and inode_ stay 0, and Remove then compares against those.
    if (::fstat(fd_, &made) == 0) {
        device_ = made.st_dev;
        inode_ = made.st_ino;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer == nullptr) {
        return AVERROR(ENOMEM);
    }
    // Write-only (flag 1) with no read callback; `this` is the opaque pointer both callbacks cast
    // back.
    io_.reset(avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &OutputFile::WritePacket, &OutputFile::Seek));
    if (io_ == nullptr) {
        // The context was not made, so the buffer is still ours to free.
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int OutputFile::WritePacket(void* opaque, const std::uint8_t* data, int size)
#else
int OutputFile::WritePacket(void* opaque, std::uint8_t* data, int size)
#endif
{
    auto* self = static_cast<OutputFile*>(opaque);
    int done = 0;
    // Short writes are resumed, and EINTR is retried. A write of zero bytes counts as EIO. Only
    // the first error is kept, so Close still reports it.
    while (done < size) {
        const ssize_t wrote = self->write_(self->fd_, data + done, static_cast<size_t>(size - done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            const int error = wrote < 0 ? AVERROR(errno) : AVERROR(EIO);
            if (self->writeError_ == 0) {
                self->writeError_ = error;
            }
            return error;
        }
        done += static_cast<int>(wrote);
    }
    return size;
}

std::int64_t OutputFile::Seek(void* opaque, std::int64_t offset, int whence)
{
    const auto* self = static_cast<OutputFile*>(opaque);
    // AVSEEK_SIZE asks only for the file's size, which fstat gives without moving the offset.
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat status {};
        return ::fstat(self->fd_, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    // lseek does not know AVSEEK_FORCE, so that flag is stripped from whence.
    const off_t position = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

std::string OutputFile::ReadBackUrl() const
{
    return "file:/proc/self/fd/" + std::to_string(fd_);
}

int OutputFile::Close()
{
    int result = 0;
    if (io_ != nullptr) {
        // Flushing pushes the buffered bytes through WritePacket before io_->error is read.
        avio_flush(io_.get());
        result = io_->error;
        io_.reset();
    }
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && result == 0) {
            result = AVERROR(errno);
        }
        fd_ = -1;
    }
    return writeError_ != 0 ? writeError_ : result;
}

void OutputFile::Remove()
{
    if (path_.empty()) {
        return;
    }
    struct stat now {};
    // lstat checks whatever now has the name, a link included, rather than its target.
    if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}
