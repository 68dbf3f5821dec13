// SPDX-License-Identifier: GPL-2.0-or-later
// resume-bench: the engine's side of a job that survives a kill, for
// bench/resume.sh (until the command line continues jobs itself).
//
//   resume-bench convert STATE OUTDIR IN... [--resume]
//       converts each IN to OUTDIR/<name>.mp4 with bench/transcode.sh's
//       settings (1280x720, 25 fps, 2000 kbps, AAC 128 kbps 44100 Hz),
//       keeping in the file STATE (replaced by a rename whenever it changes)
//       what a job's state file would: each file's output name, the files
//       done, the pieces of the file in work. With --resume the job named in
//       STATE goes on: files done are skipped, the file in work continues
//       from its pieces. Prints "converted OUT resumed_at=S" per file.
//   resume-bench join PIECE OUT
//       joins one fragmented MP4 (on the pieces' timeline) into an ordinary
//       one with its index in front (what finishing a file costs), printing
//       the seconds it took.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/job/TranscodeRunner.h"
#include "engine/output/OutputFile.h"
#include "engine/output/OutputNamer.h"
#include "engine/output/PieceJoin.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct BenchState {
    std::vector<std::string> outputs;  // per input
    std::vector<bool> done;
    int working = -1;
    std::vector<std::string> pieces;
};

void WriteState(const std::string& path, const BenchState& state)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        for (std::size_t i = 0; i < state.outputs.size(); ++i) {
            out << (state.done[i] ? "done" : "todo") << '\t' << state.outputs[i] << '\n';
        }
        for (const std::string& piece : state.pieces) {
            out << "piece\t" << state.working << '\t' << piece << '\n';
        }
    }
    std::rename(temporary.c_str(), path.c_str());
}

BenchState ReadState(const std::string& path)
{
    BenchState state;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const std::string kind = line.substr(0, tab);
        const std::string rest = line.substr(tab + 1);
        if (kind == "done" || kind == "todo") {
            state.outputs.push_back(rest);
            state.done.push_back(kind == "done");
        } else if (kind == "piece") {
            const std::size_t second = rest.find('\t');
            state.working = std::stoi(rest.substr(0, second));
            state.pieces.push_back(rest.substr(second + 1));
        }
    }
    return state;
}

int Convert(const std::string& statePath, const std::string& folder, const std::vector<std::string>& inputs,
            bool resume)
{
    BenchState state = resume ? ReadState(statePath) : BenchState{};
    if (!resume) {
        OutputNamer namer(folder);
        for (const std::string& input : inputs) {
            state.outputs.push_back(namer.NameFor(input).value_or(folder + "/unnamed.mp4"));
            state.done.push_back(false);
        }
        WriteState(statePath, state);
    }
    if (state.outputs.size() != inputs.size()) {
        std::cerr << "resume-bench: the state does not match the inputs\n";
        return 2;
    }
    TranscodeJob job;
    job.settings.videoBitRate = 2000000;
    job.settings.outWidth = 1280;
    job.settings.outHeight = 720;
    job.settings.outFrameRate = 25.0;
    job.settings.audioBitRate = 128000;
    job.settings.sampleRate = 44100;
    std::vector<std::size_t> indexes;  // job file -> input
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (state.done[i]) {
            continue;
        }
        JobFile file;
        file.inPath = inputs[i];
        file.outPath = state.outputs[i];
        if (static_cast<int>(i) == state.working) {
            file.resumePieces = state.pieces;
        }
        job.files.push_back(file);
        indexes.push_back(i);
    }
    TranscodeRunner runner;
    runner.Start(job);
    int failed = 0;
    std::vector<bool> reported(job.files.size(), false);
    for (bool ended = false; !ended;) {
        ended = runner.WaitFor(std::chrono::milliseconds(100));
        const JobSnapshot now = runner.Snapshot();
        bool changed = false;
        for (std::size_t f = 0; f < now.files.size(); ++f) {
            const FileResult& result = now.files[f];
            if (reported[f] || result.status == FileStatus::Pending) {
                continue;
            }
            reported[f] = true;
            changed = true;
            if (result.status == FileStatus::Converted) {
                state.done[indexes[f]] = true;
                state.outputs[indexes[f]] = result.outPath;
                std::cout << "converted " << result.outPath << " resumed_at=" << result.resumedAtSeconds << std::endl;
            } else {
                ++failed;
                std::cout << "failed " << inputs[indexes[f]] << std::endl;
            }
        }
        const bool inWork = now.currentIndex >= 0 && static_cast<std::size_t>(now.currentIndex) < indexes.size() &&
                            now.files[static_cast<std::size_t>(now.currentIndex)].status == FileStatus::Pending;
        const int working = inWork ? static_cast<int>(indexes[static_cast<std::size_t>(now.currentIndex)]) : -1;
        const std::vector<std::string> pieces = inWork ? now.workPieces : std::vector<std::string>{};
        if (changed || working != state.working || pieces != state.pieces) {
            state.working = working;
            state.pieces = pieces;
            WriteState(statePath, state);
        }
    }
    return failed == 0 ? 0 : 1;
}

// The room the product keeps for the joined file's index.
std::int64_t JoinRoom(const std::string& piece, const AVFormatContext& layout)
{
    const std::optional<std::uint64_t> samples = CountPieceSamples({piece});
    return samples ? IndexRoom(*samples, layout, OutputMetadata{}) : 0;
}

int Join(const std::string& piece, const std::string& out)
{
    AVFormatContext* rawPiece = nullptr;
    if (avformat_open_input(&rawPiece, LocalFileUrl(piece).c_str(), nullptr, nullptr) < 0) {
        return 1;
    }
    const InputFormatPtr opened(rawPiece);
    AVFormatContext* rawLayout = nullptr;
    if (avformat_find_stream_info(rawPiece, nullptr) < 0 ||
        avformat_alloc_output_context2(&rawLayout, nullptr, "mp4", nullptr) < 0) {
        return 1;
    }
    const OutputFormatPtr layout(rawLayout);
    for (unsigned i = 0; i < rawPiece->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(rawLayout, nullptr);
        if (stream == nullptr || avcodec_parameters_copy(stream->codecpar, rawPiece->streams[i]->codecpar) < 0) {
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    OutputFile joined;
    if (joined.Create(out, nullptr) < 0 ||
        JoinPieces({piece}, *rawLayout, OutputMetadata{}, JoinRoom(piece, *rawLayout), joined).code < 0 ||
        joined.Close() < 0) {
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "join_seconds=" << took.count() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "convert") {
        const bool resume = args.back() == "--resume";
        const std::vector<std::string> inputs(args.begin() + 3, args.end() - (resume ? 1 : 0));
        return Convert(args[1], args[2], inputs, resume);
    }
    if (args.size() == 3 && args[0] == "join") {
        return Join(args[1], args[2]);
    }
    std::cerr << "usage: resume-bench convert STATE OUTDIR IN... [--resume] | join PIECE OUT\n";
    return 2;
}
