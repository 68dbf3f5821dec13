// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Test media made by the ffmpeg tool from lavfi sources, and ffprobe's JSON
// description of any file, for checking our outputs independently of our code.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
};

// Runs a program (searched on PATH) with the given arguments, no shell.
CommandResult RunCommand(const std::vector<std::string>& args);

// A started program whose standard output or error comes through readFd.
struct SpawnedCommand {
    int pid = -1;
    int readFd = -1;
};
SpawnedCommand SpawnCommand(const std::vector<std::string>& args, int capturedFd);
// Closes the pipe, waits, and gives the exit code (-1 when it did not exit).
int FinishCommand(const SpawnedCommand& command);

// Runs a program and gives what it wrote to its standard error (ffmpeg's
// reports and filter results go there).
std::string RunForErrorOutput(const std::vector<std::string>& args);

struct FixtureSpec {
    std::string name;  // file name; the container follows its extension
    int width = 320;
    int height = 240;
    std::string rate = "25";  // video frame rate, e.g. "30000/1001"
    double seconds = 1.0;
    std::string videoCodec = "libx264";  // empty: no video stream
    std::string audioCodec = "aac";      // empty: no audio stream
    int sampleRate = 48000;
    std::string channelLayout = "stereo";
    int audioStreams = 1;
    bool audioFirst = false;                                     // audio streams before the video stream
    std::vector<std::pair<std::string, std::string>> videoTags;  // stream metadata of the video
    std::vector<std::string> outputArgs;                         // extra ffmpeg options placed before the output
};

// Makes the file in `folder` and returns its path; fails the test (via
// gtest) when ffmpeg fails.
std::string MakeFixture(const std::string& folder, const FixtureSpec& spec);

// ffprobe -show_format -show_streams (plus -count_frames when asked).
nlohmann::json ProbeJson(const std::string& path, bool countFrames = false);

// The streams of ProbeJson of the given codec_type ("video", "audio").
std::vector<nlohmann::json> StreamsOfType(const nlohmann::json& probe, const std::string& type);

// A stream's duration in seconds (its "duration" field).
double StreamSeconds(const nlohmann::json& stream);

// What PacketTimes does with a packet ffprobe gives no time ("N/A"): a
// copied stream may carry some; in a stream that should have all its times,
// one fails the test.
enum class TimelessPackets { Skipped, Failed };

// The presentation times of one stream's packets ("v:0"), in seconds, in order.
std::vector<double> PacketTimes(const std::string& path, const std::string& stream, TimelessPackets timeless);

// The frames ffprobe counted in a stream of ProbeJson(path, true).
int CountedFrames(const nlohmann::json& stream);

// Runs the ffmpeg tool quietly with the given arguments (after its own
// -hide_banner -nostdin -loglevel error -y); fails the test when it fails.
void RunFfmpeg(const std::vector<std::string>& args);

// A whole file as bytes, and back: for damaging, cutting and patching
// fixtures the way real files come damaged.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// An MP4 file's top-level box types, in order ("ftyp", "moov", ...).
std::vector<std::string> TopLevelBoxes(const std::string& path);
