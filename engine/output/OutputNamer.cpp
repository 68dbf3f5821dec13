// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/OutputNamer.h"

#include <filesystem>
#include <system_error>

namespace {

// The limit is on the file name alone, the part after the last '/', with the suffix counted in its
// bytes.
constexpr std::size_t kMaxNameBytes = 255;

bool IsContinuationByte(char c)
{
    // A UTF-8 continuation byte has the form 10xxxxxx, so a cut is moved until it no longer falls
    // on one of these and a character is never split.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string NumberedOutputPath(const std::string& stem, int number)
{
    const std::string suffix = (number < 0 ? "" : "(" + std::to_string(number) + ")") + ".mp4";
    const std::size_t slash = stem.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t end = stem.size();
    // Only the name is shortened, never the folder. For example, a 260-byte ASCII name with the
    // 7-byte suffix "(3).mp4" is cut to 248 bytes, which with the suffix makes 255.
    while (end > nameStart && end - nameStart + suffix.size() > kMaxNameBytes) {
        --end;
        // stem[end] is the first byte dropped. While it continues a character, the cut moves left
        // past the whole character.
        while (end > nameStart && IsContinuationByte(stem[end])) {
            --end;
        }
    }
    return stem.substr(0, end) + suffix;
}

std::string OutputStem(const std::string& path)
{
    std::string stem = path;
    // Only a lowercase ".mp4" ending is taken off.
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".mp4") == 0) {
        stem.resize(stem.size() - 4);
    }
    // The "(N)" is stripped only when at least one digit lies between the parentheses. "clip(12)"
    // becomes "clip", while "clip()" and "clip)" stay as they are.
    if (!stem.empty() && stem.back() == ')') {
        std::size_t open = stem.size() - 1;
        while (open > 0 && stem[open - 1] >= '0' && stem[open - 1] <= '9') {
            --open;
        }
        if (open > 0 && open < stem.size() - 1 && stem[open - 1] == '(') {
            stem.resize(open - 1);
        }
    }
    return stem;
}

OutputNamer::OutputNamer(std::string folder, ExistsFunction exists)
    : folder_(std::move(folder)), exists_(std::move(exists))
{
    if (!exists_) {
        // This check is used when none is given. An error while looking counts as "does not
        // exist", because exists with an error_code returns false then.
        exists_ = [](const std::string& path) {
            std::error_code ignored;
            return std::filesystem::exists(path, ignored);
        };
    }
    // "/out/" and "/out" name the same folder; keep one separator.
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

std::optional<std::string> OutputNamer::NameFor(const std::string& inputPath)
{
    const std::size_t slash = inputPath.rfind('/');
    const std::string name = slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
    // The last dot splits off the extension, so "a.b.mov" gives the base "a.b".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    // With the root folder no second '/' is added, so "/" and "x.mov" give "/x".
    const std::string stem = folder_ + (folder_ == "/" ? "" : "/") + name.substr(0, dot);
    std::string candidate = NumberedOutputPath(stem, -1);
    // The plain name is tried first, then (0), (1) and so on in order. If "/out/x.mp4" and
    // "/out/x(0).mp4" are taken, the result is "/out/x(1).mp4".
    for (int k = 0; exists_(candidate) || given_.count(candidate) > 0; ++k) {
        candidate = NumberedOutputPath(stem, k);
    }
    // Recording the name makes a later input of this job with the same base take the next number,
    // even before this output exists.
    given_.insert(candidate);
    return candidate;
}
