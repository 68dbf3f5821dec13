#include <iostream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ProbeCommand.h"

namespace {

const char* const kUsage =
    "usage: reelsmith-cli probe [--json] [-v] FILE...\n"
    "  probe   print what the file list shows for each file:\n"
    "          path, format, duration, size, video quality, frame rate, profile\n"
    "  -v      also print FFmpeg's description of each file\n";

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
    // FFmpeg's per-file description is the program's only log; keep the
    // terminal to our own lines unless asked.
    av_log_set_level(verbose ? AV_LOG_INFO : AV_LOG_ERROR);
    if (command == "probe") {
        if (files.empty()) {
            return Usage();
        }
        return RunProbeCommand(files, json);
    }
    return Usage();
}
