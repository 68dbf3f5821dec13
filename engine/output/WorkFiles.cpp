// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/WorkFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/output/OutputNamer.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

constexpr std::size_t kMaxNameBytes = 255;
// The number of numbered names PublishOutput tries after `first` before it gives up with EEXIST.
constexpr int kMaxNumberedNames = 10000;
constexpr const char* kPieceEnding = ".converting";
constexpr const char* kFinishingEnding = ".finishing";

bool IsContinuationByte(char c)
{
    // A UTF-8 continuation byte looks like 10xxxxxx. The cut never stops before one, so no
    // character is split.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// 0, EEXIST when `to` is taken, or another errno.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    // EINVAL and ENOSYS mean the flag or the call is not supported. Any other error, EEXIST
    // included, is passed back as it is.
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
    // A file system without the flag: a hard link is never made over an
    // existing name either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::string WorkFilePath(const std::string& wanted, WorkFileKind kind, int number)
{
    const std::size_t slash = wanted.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For example, "dir/clip.mp4" as a Piece with number 1 becomes "dir/.clip.mp4.1.converting".
    const std::string suffix = (number > 0 ? "." + std::to_string(number) : std::string()) +
                               (kind == WorkFileKind::Piece ? kPieceEnding : kFinishingEnding);
    std::size_t end = wanted.size();
    // One byte for the leading dot.
    while (end > nameStart && 1 + end - nameStart + suffix.size() > kMaxNameBytes) {
        --end;
        while (end > nameStart && IsContinuationByte(wanted[end])) {
            --end;
        }
    }
    return wanted.substr(0, nameStart) + "." + wanted.substr(nameStart, end - nameStart) + suffix;
}

bool IsWorkPiecePath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name must be longer than a dot plus the ending, so ".converting" alone does not count.
    return name.size() > 1 + std::char_traits<char>::length(kPieceEnding) && name[0] == '.' &&
           name.ends_with(kPieceEnding);
}

bool IsWorkFilePath(const std::string& path)
{
    if (IsWorkPiecePath(path)) {
        return true;
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() > 1 + std::char_traits<char>::length(kFinishingEnding) && name[0] == '.' &&
           name.ends_with(kFinishingEnding);
}

std::string PartialOutputPath(const std::string& wanted)
{
    return NumberedOutputPath(OutputStem(wanted) + ".partial", -1);
}

void RemovePartialOutput(const std::string& wanted, const std::string& partial)
{
    struct stat status {};
    // Only a regular .mp4 whose stem is the wanted stem plus ".partial" is removed. lstat does not
    // follow links, so a link is left where it is.
    if (partial.ends_with(".mp4") && OutputStem(partial) == OutputStem(wanted) + ".partial" &&
        ::lstat(partial.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        ::unlink(partial.c_str());
    }
}

int PublishOutput(const std::string& from, const std::string& first, std::string& published)
{
    const std::string stem = OutputStem(first);
    std::string candidate = first;
    // Number -1 tries `first` itself. The numbers from 0 up try the numbered names and skip one
    // that equals `first`.
    for (int number = -1; number < kMaxNumberedNames; ++number) {
        if (number >= 0) {
            candidate = NumberedOutputPath(stem, number);
            if (candidate == first) {
                continue;
            }
        }
        const int error = RenameNoReplace(from, candidate);
        if (error == 0) {
            published = candidate;
            return 0;
        }
        // EEXIST, or ENOTEMPTY from a folder with that name, moves on to the next name. Any other
        // error ends the search.
        if (error != EEXIST && error != ENOTEMPTY) {
            return AVERROR(error);
        }
    }
    // All kMaxNumberedNames numbered names and `first` were taken.
    return AVERROR(EEXIST);
}
