// SPDX-License-Identifier: GPL-2.0-or-later
// preview-bench: how long a preview takes, for bench/preview.sh.
//
//   preview-bench FILE [same|encode] [RUNS] [SECONDS]
//       same: every choice the source's (a fitting H.264 is copied);
//       encode: 1280x720, 25 fps, 2000 kbps, AAC 128 kbps 44100 Hz.
//       Prints, in milliseconds, the median and the slowest of RUNS:
//       first   the window opening: a new preview thread asked for the
//               picture at 30% (or SECONDS from the start), until the first
//               picture it answers (an early one on a long group of
//               pictures);
//       exact   the same, until the point's own picture;
//       cpu     the processor time of that picture made on the calling
//               thread, all threads together (what it costs whatever else
//               the computer runs);
//       move    a slider step: a request to the preview thread until the
//               first picture answered, for each of the eleven points;
//       moveEx  the same, until the point's own picture;
//       sweep   the slider dragged across all eleven points at once: the
//               last point's own picture (the ones between are dropped, a
//               picture in work stopped).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "engine/preview/OutputPreview.h"
#include "engine/preview/PreviewRunner.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's processor time so far (every thread's, the decoder's
// too), in milliseconds: what the work costs whatever else the computer
// runs.
double CpuMs()
{
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-6s median %7.1f ms  slowest %7.1f ms  (%zu)\n", name, times[times.size() / 2], times.back(),
                times.size());
}

// Waits for an answer to request `number`: any, or the point's own.
PreviewAnswer WaitFor(PreviewRunner& runner, std::uint64_t number, bool exact)
{
    for (;;) {
        if (std::optional<PreviewAnswer> answer = runner.TakeAnswer();
            answer && answer->request >= number && (!exact || !answer->early)) {
            return std::move(*answer);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Times one request from `start`: to its first answer and to its own picture.
void TimeRequest(PreviewRunner& runner, std::uint64_t number, Clock::time_point start, std::vector<double>& any,
                 std::vector<double>& exact)
{
    const PreviewAnswer first = WaitFor(runner, number, false);
    any.push_back(MsSince(start));
    if (first.early) {
        WaitFor(runner, number, true);
    }
    exact.push_back(MsSince(start));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview-bench FILE [same|encode] [RUNS] [SECONDS]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const std::string path = argv[1];
    const std::string mode = argc > 2 ? argv[2] : "same";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    JobSettings settings;
    if (mode == "encode") {
        settings.outWidth = 1280;
        settings.outHeight = 720;
        settings.outFrameRate = 25.0;
        settings.videoBitRate = 2'000'000;
        settings.audioBitRate = 128'000;
        settings.sampleRate = 44'100;
    } else {
        settings.keepSourceSize = true;
    }

    const PreviewPoint at30 = argc > 4 ? PreviewPoint{PreviewPoint::Kind::Seconds, std::atof(argv[4])}
                                       : PreviewPoint{PreviewPoint::Kind::Fraction, 0.3};
    std::vector<double> first;
    std::vector<double> firstExact;
    std::vector<double> firstCpu;
    for (int run = 0; run < runs; ++run) {
        const double cpu = CpuMs();
        const OutputPreview preview = MakeOutputPreview(path, at30, settings);
        firstCpu.push_back(CpuMs() - cpu);
        if (preview.failure.kind != FailureKind::None) {
            std::fprintf(stderr, "preview-bench: %s gives no picture\n", path.c_str());
            return 1;
        }
        const auto start = Clock::now();
        PreviewRunner runner;
        TimeRequest(runner, runner.Request({path, at30, settings}), start, first, firstExact);
    }
    Report("first", first);
    Report("exact", firstExact);
    Report("cpu", firstCpu);

    PreviewRunner runner;
    std::vector<double> moves;
    std::vector<double> movesExact;
    std::vector<double> sweeps;
    for (int run = 0; run < runs; ++run) {
        for (int step = 0; step <= 10; ++step) {
            const auto start = Clock::now();
            TimeRequest(runner,
                        runner.Request({path, PreviewPoint{PreviewPoint::Kind::Fraction, step / 10.0}, settings}),
                        start, moves, movesExact);
        }
        const auto start = Clock::now();
        std::uint64_t number = 0;
        for (int step = 0; step <= 10; ++step) {
            number = runner.Request({path, PreviewPoint{PreviewPoint::Kind::Fraction, step / 10.0}, settings});
        }
        WaitFor(runner, number, true);
        sweeps.push_back(MsSince(start));
    }
    Report("move", moves);
    Report("moveEx", movesExact);
    Report("sweep", sweeps);
    return 0;
}
