/*
 * Gives each input file a unique .mp4 path in one folder, checking the disk through an exists
 * function and remembering every name it has already handed out.
 */
#include "OutputNamer.h"

#include <filesystem>
#include <system_error>

OutputNamer::OutputNamer(std::string folder, ExistsFunction exists)
    : folder_(std::move(folder)), exists_(std::move(exists))
{
    if (!exists_) {
        // The default check counts a filesystem error as not existing.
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
    const std::size_t dot = name.rfind('.');
    // A file name without a dot gets no output name.
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    const std::string stem = folder_ + (folder_ == "/" ? "" : "/") + name.substr(0, dot);
    std::string candidate = stem + ".mp4";
    // Tries stem.mp4, then stem(0).mp4, stem(1).mp4 and so on, until neither the disk nor an
    // earlier call holds the name.
    for (int k = 0; exists_(candidate) || given_.count(candidate) > 0; ++k) {
        candidate = stem + "(" + std::to_string(k) + ").mp4";
    }
    given_.insert(candidate);
    return candidate;
}
