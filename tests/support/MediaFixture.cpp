// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/MediaFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Makes a pipe and forks. The child points capturedFd at the pipe's write end and runs args[0]
// through a PATH search. On empty args or a failed pipe, the returned command has no pid and no
// readable end, which FinishCommand reports as -1.
SpawnedCommand SpawnCommand(const std::vector<std::string>& args, int capturedFd)
{
    SpawnedCommand command;
    int pipeEnds[2] = {-1, -1};
    if (args.empty() || pipe(pipeEnds) != 0) {
        return command;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Both original pipe ends are closed in the child once duplicated, so the only writer left
        // is capturedFd.
        dup2(pipeEnds[1], capturedFd);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The argv pointers are taken from args' strings in the child's own copy of memory, so
        // they stay valid until execvp replaces the image.
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit, not exit, so the child does not run the test process's exit handlers or flush its
        // copied buffers. 127 then stands for a program that could not be started.
        _exit(127);
    }
    // The parent drops its write end so reads see end-of-file once the child exits. If fork
    // failed, pid is -1, the read is empty, and FinishCommand returns -1.
    close(pipeEnds[1]);
    command.pid = child;
    command.readFd = pipeEnds[0];
    return command;
}

// Both callers read to end-of-file before this. It gives the child's exit code, or -1 if none was
// started, the wait failed or a signal ended the child.
int FinishCommand(const SpawnedCommand& command)
{
    if (command.readFd >= 0) {
        close(command.readFd);
    }
    int status = 0;
    if (command.pid > 0 && waitpid(command.pid, &status, 0) == command.pid && WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

// Only stderr is captured, since the ffmpeg tool writes its decoder notes there; stdout stays the
// test's own. The exit code is not checked.
std::string RunForErrorOutput(const std::vector<std::string>& args)
{
    const SpawnedCommand command = SpawnCommand(args, STDERR_FILENO);
    std::string text;
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    // Reads in 4 KiB pieces until end-of-file; readFd < 0 means nothing was spawned and gives
    // empty text.
    while (command.readFd >= 0 && (got = read(command.readFd, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    FinishCommand(command);
    return text;
}

// Captures stdout only; the child's stderr still goes to the test's stderr, where ffmpeg's error
// messages stay visible.
CommandResult RunCommand(const std::vector<std::string>& args)
{
    CommandResult result;
    const SpawnedCommand command = SpawnCommand(args, STDOUT_FILENO);
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while (command.readFd >= 0 && (got = read(command.readFd, buffer.data(), buffer.size())) > 0) {
        result.output.append(buffer.data(), static_cast<std::size_t>(got));
    }
    result.exitCode = FinishCommand(command);
    return result;
}

// Builds one ffmpeg call from lavfi test sources. Each source gets the next input index from the
// shared counter, and its -map is held back, so all maps follow all inputs. For example,
// audioFirst with two audio streams maps 0:a and 1:a, then 2:v.
std::string MakeFixture(const std::string& folder, const FixtureSpec& spec)
{
    const std::string path = folder + "/" + spec.name;
    // std::to_string prints six decimals, such as 1.500000 for 1.5, which lavfi's duration option
    // accepts.
    const std::string seconds = std::to_string(spec.seconds);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    std::vector<std::string> maps;
    int input = 0;
    auto addVideo = [&] {
        if (spec.videoCodec.empty()) {
            return;
        }
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "testsrc2=size=" + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                                     ":rate=" + spec.rate + ":duration=" + seconds});
        maps.insert(maps.end(), {"-map", std::to_string(input++) + ":v"});
    };
    auto addAudio = [&] {
        if (spec.audioCodec.empty()) {
            return;
        }
        for (int k = 0; k < spec.audioStreams; ++k) {
            // Audio streams get distinct tones, 440, 550, 660 Hz and so on, so they can be told
            // apart.
            args.insert(args.end(), {"-f", "lavfi", "-i",
                                     "sine=frequency=" + std::to_string(440 + 110 * k) +
                                         ":sample_rate=" + std::to_string(spec.sampleRate) + ":duration=" + seconds +
                                         ",aformat=channel_layouts=" + spec.channelLayout});
            maps.insert(maps.end(), {"-map", std::to_string(input++) + ":a"});
        }
    };
    if (spec.audioFirst) {
        addAudio();
        addVideo();
    } else {
        addVideo();
        addAudio();
    }
    args.insert(args.end(), maps.begin(), maps.end());
    if (!spec.videoCodec.empty()) {
        args.insert(args.end(), {"-c:v", spec.videoCodec, "-pix_fmt", "yuv420p"});
    }
    if (!spec.audioCodec.empty()) {
        args.insert(args.end(), {"-c:a", spec.audioCodec});
    }
    for (const auto& [key, value] : spec.videoTags) {
        args.insert(args.end(), {"-metadata:s:v:0", key + "=" + value});
    }
    // Extra output options come after the codec choices and before the path, so they can override
    // them; the tests use this for B-frame and colour settings.
    args.insert(args.end(), spec.outputArgs.begin(), spec.outputArgs.end());
    args.push_back(path);
    const CommandResult made = RunCommand(args);
    // A failed run only records a failure; the path is returned anyway.
    EXPECT_EQ(made.exitCode, 0) << "ffmpeg could not make " << spec.name;
    return path;
}

nlohmann::json ProbeJson(const std::string& path, bool countFrames)
{
    std::vector<std::string> args = {"ffprobe", "-v",           "error",        "-print_format",
                                     "json",    "-show_format", "-show_streams"};
    if (countFrames) {
        args.push_back("-count_frames");
    }
    args.push_back(path);
    const CommandResult probed = RunCommand(args);
    EXPECT_EQ(probed.exitCode, 0) << "ffprobe could not read " << path;
    // Parsing without exceptions turns bad or empty output into a discarded value. StreamsOfType's
    // contains() is false for it, which gives no streams.
    return nlohmann::json::parse(probed.output, nullptr, false);
}

std::vector<nlohmann::json> StreamsOfType(const nlohmann::json& probe, const std::string& type)
{
    std::vector<nlohmann::json> streams;
    if (probe.contains("streams")) {
        for (const auto& stream : probe["streams"]) {
            if (stream.value("codec_type", "") == type) {
                streams.push_back(stream);
            }
        }
    }
    return streams;
}

double StreamSeconds(const nlohmann::json& stream)
{
    // ffprobe gives durations as JSON strings; a missing one counts as 0 seconds.
    return std::stod(stream.value("duration", "0"));
}

void RunFfmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    command.insert(command.end(), args.begin(), args.end());
    EXPECT_EQ(RunCommand(command).exitCode, 0) << "ffmpeg could not make " << (args.empty() ? "" : args.back());
}

int CountedFrames(const nlohmann::json& stream)
{
    // nb_read_frames exists only when the probe ran with countFrames, so otherwise this gives 0.
    return std::stoi(stream.value("nb_read_frames", "0"));
}

// Gives each packet's presentation time in seconds. A line of N/A, meaning a packet with no time,
// is allowed only when the caller asked for those to be skipped. Times are sorted so B-frame
// decoding order does not matter.
std::vector<double> PacketTimes(const std::string& path, const std::string& stream, TimelessPackets timeless)
{
    const CommandResult probe = RunCommand({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                                            "packet=pts_time", "-of", "csv=p=0", path});
    std::vector<double> times;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue;
        }
        if (line == "N/A") {
            EXPECT_EQ(timeless, TimelessPackets::Skipped) << "a packet without a time in " << stream << " of " << path;
            continue;
        }
        times.push_back(std::stod(line));
    }
    std::sort(times.begin(), times.end());
    return times;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> TopLevelBoxes(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> types;
    std::size_t at = 0;
    // Walks MP4 boxes: a 4-byte big-endian size then a 4-character type. The type is recorded
    // before the size is checked, so a broken box still shows. Sizes 0 (to end of file) and 1
    // (64-bit size) fall under size < 8 and stop the walk, as does a size past the end. A 24-byte
    // box at 0 puts the next one at 24.
    while (bytes.size() - at >= 8) {
        std::uint64_t size = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            size = (size << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        types.push_back(bytes.substr(at + 4, 4));
        if (size < 8 || size > bytes.size() - at) {
            break;
        }
        at += size;
    }
    return types;
}
