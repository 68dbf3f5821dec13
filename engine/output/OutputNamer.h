// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

// Names the outputs of one job: <folder>/<base>.mp4, or <base>(0).mp4,
// <base>(1).mp4, ... when that name is taken. A name is taken when a file of
// that name exists or an earlier file of the same job was given it, so two
// inputs with one base name never write the same output.
// <stem>.mp4 (number < 0) or <stem>(number).mp4. The stem's last part is
// shortened at a character boundary where the file name would pass the file
// system's 255-byte limit.
std::string NumberedOutputPath(const std::string& stem, int number);

// The stem NumberedOutputPath made a path from: without ".mp4" and "(N)".
std::string OutputStem(const std::string& path);

class OutputNamer {
public:
    using ExistsFunction = std::function<bool(const std::string&)>;

    explicit OutputNamer(std::string folder, ExistsFunction exists = {});

    // The output path for an input, or nothing when the input's file name has
    // no "." (such a job is not started).
    std::optional<std::string> NameFor(const std::string& inputPath);

private:
    std::string folder_;
    ExistsFunction exists_;
    std::set<std::string> given_;
};
