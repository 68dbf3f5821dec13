// SPDX-License-Identifier: GPL-2.0-or-later
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ConvertCommand.h"
#include "cli/ProbeCommand.h"
#include "engine/ffmpeg/FfmpegLog.h"

int main(int argc, char* argv[])
{
    const CommandLine line = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CliAction::Print:
        std::cout << line.out;
        std::cerr << line.err;
        return line.exitCode;
    case CliAction::Probe:
        // FFmpeg's log (its per-file description, its errors) stays off the
        // terminal unless asked; its last error still goes into a failure's
        // reason.
        RouteFfmpegLog(line.probe.verbose);
        return RunProbeCommand(line.probe.files, line.probe.json);
    case CliAction::Convert:
        RouteFfmpegLog(line.convert.verbose);
        return RunConvertCommand(line.convert);
    case CliAction::Preview:
        RouteFfmpegLog(line.preview.convert.verbose);
        return RunPreviewCommand(line.preview);
    }
    return 2;
}
