// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/PreviewCommand.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "config/PreviewWords.h"
#include "config/ReasonWords.h"
#include "engine/job/PreviewEstimate.h"
#include "engine/preview/PreviewImage.h"

// A trailing '%' makes a share of the file: "30%" gives Fraction 0.3, "12.5" gives Seconds 12.5.
// Empty text, a lone "%", negatives, infinities, NaN and shares above 100 are refused.
std::optional<PreviewPoint> ParsePreviewPoint(std::string_view text)
{
    const bool percent = !text.empty() && text.back() == '%';
    if (percent) {
        text.remove_suffix(1);
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < 0.0 ||
        (percent && value > 100.0)) {
        return std::nullopt;
    }
    if (percent) {
        return PreviewPoint{PreviewPoint::Kind::Fraction, value / 100.0};
    }
    return PreviewPoint{PreviewPoint::Kind::Seconds, value};
}

std::optional<PreviewOptions> ParsePreviewArguments(const std::vector<std::string>& args, std::string& error)
{
    PreviewOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The "--" itself is copied too, so the convert parser still treats every word after it as
        // a file.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        }
        // Refused here because the convert parser accepts --resume alone, and the words would then
        // be read as a resume command line.
        if (args[i] == "--resume") {
            error = "preview does not know the option --resume";
            return std::nullopt;
        }
        if (args[i] != "--at") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "--at needs a value";
            return std::nullopt;
        }
        const std::optional<PreviewPoint> point = ParsePreviewPoint(args[++i]);
        if (!point) {
            error = "--at takes a share of the file (30%) or seconds from its start (12.5)";
            return std::nullopt;
        }
        // A later --at replaces an earlier one.
        options.at = *point;
    }
    // The convert command's parser reads the panel options; its output
    // folder is the PNG's path here.
    std::optional<ConvertOptions> convert = ParseConvertArguments(rest, error);
    if (!convert) {
        // Matched on the exact wording of the convert parser's error, so the rename only happens
        // while that text stays the same.
        if (error == "no output folder (-o DIR)") {
            error = "no output picture (-o PNG)";
        }
        return std::nullopt;
    }
    // Catches both no file and more than one.
    if (convert->files.size() != 1) {
        error = "preview takes one FILE";
        return std::nullopt;
    }
    options.file = convert->files.front();
    // The -o value is used as the PNG's path as given; the convert command's folder checks are not
    // run for it.
    options.pngPath = convert->outputFolder;
    options.convert = std::move(*convert);
    return options;
}

int RunPreviewCommand(const PreviewOptions& options)
{
    const std::optional<JobSettings> settings = SettingsFor(options.convert);
    if (!settings) {
        std::cerr << "reelsmith-cli: the frame size cannot be read\n";
        return 2;
    }
    const OutputPreview preview = MakeOutputPreview(options.file, options.at, *settings);
    // Both a reported failure and a missing picture count as failing, with exit status 1.
    if (preview.failure.kind != FailureKind::None || !preview.output) {
        std::cerr << "reelsmith-cli: " << options.file << ": " << DescribeFailure(preview.failure, EnglishWords).reason
                  << "\n";
        return 1;
    }
    const FramePtr rgb = PictureInRgb(*preview.output);
    FileFailure written;
    written.kind = FailureKind::WriteFailed;
    // When the RGB picture cannot be made, ENOMEM stands in as the error, so the same
    // write-failure wording is reported.
    written.error = rgb ? WritePng(*rgb, options.pngPath) : AVERROR(ENOMEM);
    if (written.error < 0) {
        std::cerr << "reelsmith-cli: " << options.pngPath << ": " << DescribeFailure(written, EnglishWords).reason
                  << "\n";
        return 1;
    }
    char seconds[32] = {};
    // Three decimals, so 12.5 seconds prints as "12.500".
    std::snprintf(seconds, sizeof seconds, "%.3f", preview.seconds);
    const std::uint64_t outputBytes = EstimatePreviewOutputBytes(*settings, preview.plan);
    std::cout << options.file << " at " << seconds
              << " s: " << DescribePlanAndSize(preview.plan.video, preview.plan.audio, outputBytes, EnglishWords)
              << " -> " << options.pngPath << "\n";
    // Reached only after the PNG was written and the line went to stdout.
    return 0;
}
