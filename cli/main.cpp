#include <iostream>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ConvertCommand.h"
#include "FfmpegLog.h"
#include "ProbeCommand.h"

namespace {

const char* const kUsage =
    "usage: reelsmith-cli probe [--json] [-v] FILE...\n"
    "       reelsmith-cli convert -o DIR [--quality T] [--size T] [--rate T]\n"
    "                     [--audio-quality T] [--sample-rate T] [-v] FILE...\n"
    "  probe    print what the file list shows for each file:\n"
    "           path, format, duration, size, video quality, frame rate, profile\n"
    "  convert  convert each file to DIR/<name>.mp4 (H.264 + AAC); each T is a\n"
    "           text of the output panel's lists, e.g. \"2000 kbps\", \"1280*720\",\n"
    "           \"25.0 fps\", \"128 kbps\", \"44100 Hz\", or same (as the source);\n"
    "           defaults: same, same, same, \"64 kbps\", \"44100 Hz\"\n"
    "  -v       also print FFmpeg's description of each file\n";

int Usage()
{
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage();
    }
    const std::string& command = args[0];
    if (command == "convert") {
        std::string error;
        const std::optional<ConvertOptions> options =
            ParseConvertArguments(std::vector<std::string>(args.begin() + 1, args.end()), error);
        if (!options) {
            std::cerr << "reelsmith-cli: " << error << "\n";
            return Usage();
        }
        RouteFfmpegLog(options->verbose);
        return RunConvertCommand(*options);
    }
    bool json = false;
    bool verbose = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "-v" || args[i] == "--verbose") {
            verbose = true;
        } else if (args[i] == "--") {
            files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else {
            files.push_back(args[i]);
        }
    }
    // FFmpeg's log (its per-file description, its errors) stays off the
    // terminal unless asked; its last error still goes into a failure's reason.
    RouteFfmpegLog(verbose);
    if (command == "probe") {
        if (files.empty()) {
            return Usage();
        }
        return RunProbeCommand(files, json);
    }
    return Usage();
}
