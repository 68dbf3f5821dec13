// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a finished output: what it must find wrong, and that it reads
// the index and a few places rather than every packet.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/OutputCheck.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Six seconds with a key frame each second and its index in front, as the
// join writes it.
std::string MakeOutput(const TempDir& dir, const std::string& name, bool audio, double seconds = 6.0,
                       std::vector<std::string> extra = {})
{
    // Audio and length vary with the call, while `-g 25` and `+faststart` are always set so the
    // index sits in front as the check expects.
    FixtureSpec spec;
    spec.name = name;
    spec.seconds = seconds;
    // An empty codec name gives a file without audio, which MissingAudioIsNamed relies on.
    spec.audioCodec = audio ? "aac" : "";
    spec.outputArgs = {"-g", "25", "-movflags", "+faststart"};
    // Extra options come after the fixed ones.
    spec.outputArgs.insert(spec.outputArgs.end(), extra.begin(), extra.end());
    return MakeFixture(dir.path(), spec);
}

// A file without audio is expected to have zero audio seconds.
OutputExpectation Expect(bool audio, double seconds)
{
    OutputExpectation expected;
    expected.audio = audio;
    expected.videoSeconds = seconds;
    expected.audioSeconds = audio ? seconds : 0.0;
    return expected;
}

// One video packet as ffprobe reports it: presentation time in seconds, byte offset in the file,
// byte size, and whether it is a key frame.
struct VideoPacket {
    double time = 0.0;
    std::size_t pos = 0;
    std::size_t size = 0;
    bool key = false;
};

std::vector<VideoPacket> VideoPackets(const std::string& path)
{
    // ffprobe's JSON gives these fields as strings, hence the stod and stoull below.
    const CommandResult probed = RunCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                             "packet=pts_time,pos,size,flags", "-of", "json", path});
    EXPECT_EQ(probed.exitCode, 0);
    const nlohmann::json json = nlohmann::json::parse(probed.output);
    std::vector<VideoPacket> packets;
    for (const auto& packet : json["packets"]) {
        VideoPacket place;
        place.time = std::stod(packet["pts_time"].get<std::string>());
        place.pos = std::stoull(packet["pos"].get<std::string>());
        place.size = std::stoull(packet["size"].get<std::string>());
        // ffprobe marks a key frame with 'K' in its flags text.
        place.key = packet["flags"].get<std::string>().find('K') != std::string::npos;
        packets.push_back(place);
    }
    return packets;
}

// Overwrites a packet's bytes: its NAL lengths then claim more than it has,
// which no decoder takes.
void Spoil(const std::string& path, const VideoPacket& packet)
{
    std::string bytes = ReadFileBytes(path);
    ASSERT_LE(packet.pos + packet.size, bytes.size());
    // Replacing in place keeps the file's length, so the index and every other packet's offset
    // stay valid.
    bytes.replace(packet.pos, packet.size, packet.size, '\xFF');
    WriteFileBytes(path, bytes);
}

// The key frame at `seconds`.
VideoPacket KeyFrameAt(const std::string& path, double seconds)
{
    for (const VideoPacket& packet : VideoPackets(path)) {
        // The first key frame at or after `seconds`; the 0.01 s margin absorbs rounding in
        // pts_time.
        if (packet.key && packet.time >= seconds - 0.01) {
            return packet;
        }
    }
    ADD_FAILURE() << "no key frame at " << seconds << " s";
    // Callers still get a packet: pos 0 and size 0, so Spoil changes nothing.
    return VideoPacket{};
}

// Bytes this process has read through system calls so far.
std::uint64_t BytesReadSoFar()
{
    // Linux only: rchar in /proc/self/io counts bytes passed through read calls, whether or not
    // they came from the page cache.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Each line is a key such as "rchar:" followed by its number.
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST(OutputCheck, ASoundFilePassesAtItsStartSeamsAndEnd)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "sound.mp4", true);
    OutputExpectation expected = Expect(true, 6.0);
    // Seams at 2 s and 4 s fall on key frames of this six-second file.
    expected.seams = {2.0, 4.0};
    const FileFailure failure = CheckOutput(path, expected);
    EXPECT_EQ(failure.kind, FailureKind::None) << failure.detail;
}

TEST(OutputCheck, MissingAudioIsNamed)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "silent.mp4", false);
    const FileFailure failure = CheckOutput(path, Expect(true, 6.0));
    EXPECT_EQ(failure.kind, FailureKind::OutputMissingStream);
    EXPECT_EQ(failure.detail, "audio");
}

TEST(OutputCheck, AStreamShortOfItsSourceFails)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "short.mp4", true);
    OutputExpectation expected = Expect(true, 6.0);
    // The file's audio is 6 s against an expected 9 s, so it is short by about 3 s.
    expected.audioSeconds = 9.0;
    const FileFailure failure = CheckOutput(path, expected);
    EXPECT_EQ(failure.kind, FailureKind::OutputShort);
    EXPECT_NEAR(failure.shortSeconds, 3.0, 0.1);

    // A stopped file is short by design.
    expected.stopped = true;
    EXPECT_EQ(CheckOutput(path, expected).kind, FailureKind::None);
}

TEST(OutputCheck, AFileCutShortFailsThoughItsIndexIsWhole)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "cut.mp4", true);
    std::string bytes = ReadFileBytes(path);
    // Dropping the last tenth keeps the index at the front whole while losing samples it points
    // to.
    bytes.resize(bytes.size() - bytes.size() / 10);
    WriteFileBytes(path, bytes);
    const FileFailure failure = CheckOutput(path, Expect(true, 6.0));
    EXPECT_EQ(failure.kind, FailureKind::OutputUnreadable);
}

TEST(OutputCheck, AnEndThatDoesNotDecodeFails)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "end.mp4", true);
    // The key frame at 5 s starts the file's last second, so its spoiling hits the end.
    Spoil(path, KeyFrameAt(path, 5.0));
    const FileFailure failure = CheckOutput(path, Expect(true, 6.0));
    EXPECT_EQ(failure.kind, FailureKind::OutputUnreadable);
}

TEST(OutputCheck, ASeamThatDoesNotDecodeFails)
{
    const TempDir dir;
    const std::string path = MakeOutput(dir, "seam.mp4", true);
    // A key frame in the middle is spoiled, and that time is named as a seam so the check reads
    // it.
    Spoil(path, KeyFrameAt(path, 3.0));
    OutputExpectation expected = Expect(true, 6.0);
    expected.seams = {3.0};
    const FileFailure failure = CheckOutput(path, expected);
    EXPECT_EQ(failure.kind, FailureKind::OutputUnreadable);
}

TEST(OutputCheck, ReadsAFewPlacesNotEveryPacket)
{
    const TempDir dir;
    // Forty seconds at a fixed 6 Mbit/s make a file large enough that reading every packet would
    // exceed the quarter allowed below.
    const std::string path = MakeOutput(dir, "long.mp4", true, 40.0,
                                        {"-preset", "ultrafast", "-b:v", "6M", "-maxrate", "6M", "-bufsize", "1M"});
    const std::uint64_t fileSize = ReadFileBytes(path).size();
    const std::uint64_t before = BytesReadSoFar();
    const FileFailure failure = CheckOutput(path, Expect(true, 40.0));
    // The difference covers every read the process made during the check.
    const std::uint64_t read = BytesReadSoFar() - before;
    EXPECT_EQ(failure.kind, FailureKind::None) << failure.detail;
    EXPECT_LT(read, fileSize / 4) << "read " << read << " of " << fileSize << " bytes";
}

}  // namespace
