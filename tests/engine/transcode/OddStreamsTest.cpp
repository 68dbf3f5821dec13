// SPDX-License-Identifier: GPL-2.0-or-later
// Real-world streams the worker must survive: clocks that restart or break,
// audio that changes format, starts late or has holes, odd stream layouts.
// Each input is made with the ffmpeg tool and each output checked with it.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/job/TranscodeRunner.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Loudest sample of the output's audio between two times, in dB.
double MaxVolume(const std::string& path, double from, double length)
{
    const std::string report = RunForErrorOutput({"ffmpeg", "-hide_banner", "-nostdin", "-ss", std::to_string(from),
                                                  "-t", std::to_string(length), "-i", path, "-map", "0:a", "-af",
                                                  "volumedetect", "-f", "null", "-"});
    std::smatch match;
    if (!std::regex_search(report, match, std::regex("max_volume: (-?[0-9.]+|-inf) dB"))) {
        return 0.0;
    }
    return match[1] == "-inf" ? -200.0 : std::stod(match[1]);
}

std::int64_t ReadPesTime(const unsigned char* bytes)
{
    return (std::int64_t{(bytes[0] >> 1) & 0x07} << 30) | (std::int64_t{bytes[1]} << 22) |
           (std::int64_t{bytes[2] >> 1} << 15) | (std::int64_t{bytes[3]} << 7) | (bytes[4] >> 1);
}

void WritePesTime(unsigned char* bytes, std::int64_t value)
{
    bytes[0] = static_cast<unsigned char>((bytes[0] & 0xF0) | ((value >> 29) & 0x0E) | 1);
    bytes[1] = static_cast<unsigned char>(value >> 22);
    bytes[2] = static_cast<unsigned char>(((value >> 14) & 0xFE) | 1);
    bytes[3] = static_cast<unsigned char>(value >> 7);
    bytes[4] = static_cast<unsigned char>(((value << 1) & 0xFE) | 1);
}

// Moves the presentation and decoding times of the n-th PES packet of a
// transport stream's PID by `ticks` (90 kHz), as a damaged recording has it.
bool ShiftPesTimes(const std::string& path, int pid, int n, std::int64_t ticks)
{
    std::string data = ReadFileBytes(path);
    int seen = 0;
    for (std::size_t at = 0; at + 188 <= data.size(); at += 188) {
        auto* packet = reinterpret_cast<unsigned char*>(&data[at]);
        const bool unitStart = (packet[1] & 0x40) != 0;
        if (packet[0] != 0x47 || !unitStart || (((packet[1] & 0x1F) << 8) | packet[2]) != pid) {
            continue;
        }
        std::size_t payload = 4;
        if ((packet[3] & 0x20) != 0) {
            payload += 1 + packet[4];
        }
        unsigned char* pes = packet + payload;
        if (seen++ != n || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) {
            continue;
        }
        const int flags = pes[7] >> 6;
        WritePesTime(pes + 9, ReadPesTime(pes + 9) + ticks);
        if (flags == 3) {
            WritePesTime(pes + 14, ReadPesTime(pes + 14) + ticks);
        }
        WriteFileBytes(path, data);
        return true;
    }
    return false;
}

std::string Clip(const TempDir& dir, const std::string& name, const std::string& picture, const std::string& sound,
                 std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", sound};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(dir.file(name));
    RunFfmpeg(args);
    return dir.file(name);
}

struct OddInput {
    std::string name;                                 // the test's name
    std::function<std::string(const TempDir&)> make;  // the source's path
    double seconds = 0.0;                             // output length; 0: the file must fail
    FailureKind failure = FailureKind::None;          // why, when it must fail
    std::function<void(const std::string&)> check;    // further checks of the output
    bool fromItsFolder = false;                       // the job names the source relative to its folder
};

// Rewrites a one-track MP4's clock to 2^31 - 1 ticks a second with every
// sample one tick long: the file then states 2 147 483 647 frames per second.
void ClaimBillionsOfFramesPerSecond(const std::string& path)
{
    std::string data = ReadFileBytes(path);
    const auto put32 = [&data](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            data[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
        }
    };
    const std::size_t mdhd = data.find("mdhd");
    ASSERT_NE(mdhd, std::string::npos);
    put32(mdhd + 8 + (data[mdhd + 4] == 1 ? 16 : 8), 0x7FFFFFFF);  // after version, flags and the two dates
    const std::size_t stts = data.find("stts");
    ASSERT_NE(stts, std::string::npos);
    const auto entries = static_cast<std::size_t>(static_cast<unsigned char>(data[stts + 11]));
    for (std::size_t entry = 0; entry < entries; ++entry) {
        put32(stts + 16 + 8 * entry, 1);  // each entry's sample duration
    }
    WriteFileBytes(path, data);
}

// The process's working folder for a while (a job given relative names).
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

const std::string testsrc = "testsrc2=size=320x240:rate=25:duration=";

std::vector<OddInput> Inputs()
{
    return {
        // The clock restarts and the audio goes 44.1 kHz stereo, 48 kHz stereo, 48 kHz mono.
        {"JoinedRecordings",
         [](const TempDir& dir) {
             std::string joined;
             const char* sounds[] = {"sine=sample_rate=44100:duration=1.5", "sine=sample_rate=48000:duration=1.5",
                                     "sine=sample_rate=48000:duration=1.5"};
             const char* channels[] = {"2", "2", "1"};
             for (int i = 0; i < 3; ++i) {
                 joined += ReadFileBytes(Clip(dir, "part" + std::to_string(i) + ".ts", testsrc + "1.5", sounds[i],
                                              {"-ac", channels[i], "-c:v", "libx264", "-c:a", "aac"}));
             }
             WriteFileBytes(dir.file("joined.ts"), joined);
             return dir.file("joined.ts");
         },
         4.56, FailureKind::None, nullptr},  // three parts of 38 frames
        {"OneVideoTimestampTenHoursAhead",
         [](const TempDir& dir) {
             const std::string path =
                 Clip(dir, "damaged.ts", testsrc + "3", "sine=duration=3", {"-c:v", "libx264", "-c:a", "aac"});
             EXPECT_TRUE(ShiftPesTimes(path, 0x100, 40, std::int64_t{10} * 3600 * 90000));
             return path;
         },
         3.0, FailureKind::None, nullptr},
        {"AudioStartingTwoSecondsAfterTheVideo",
         [](const TempDir& dir) {
             RunFfmpeg({"-f", "lavfi", "-i", testsrc + "4", "-itsoffset", "2", "-f", "lavfi", "-i",
                        "sine=sample_rate=44100:duration=2", "-c:v", "libx264", "-c:a", "aac", dir.file("late.mkv")});
             return dir.file("late.mkv");
         },
         4.0, FailureKind::None,
         [](const std::string& out) {
             EXPECT_LT(MaxVolume(out, 0.2, 1.5), -60.0);
             EXPECT_GT(MaxVolume(out, 2.3, 1.0), -30.0);
         }},
        {"ThreeSecondHoleInTheAudio",
         [](const TempDir& dir) {
             return Clip(dir, "holed.mkv", testsrc + "5", "sine=sample_rate=44100:duration=5",
                         {"-af", "aselect='not(between(t,1,4))'", "-c:v", "libx264", "-c:a", "aac"});
         },
         5.0, FailureKind::None,
         [](const std::string& out) {
             EXPECT_GT(MaxVolume(out, 0.2, 0.6), -30.0);
             EXPECT_LT(MaxVolume(out, 1.5, 2.0), -60.0);
             EXPECT_GT(MaxVolume(out, 4.3, 0.5), -30.0);
         }},
        {"Source120FpsWith25FpsChosen",
         [](const TempDir& dir) {
             return Clip(dir, "fast.mp4", "testsrc2=size=320x240:rate=120:duration=1", "sine=duration=1",
                         {"-c:v", "libx264", "-c:a", "aac"});
         },
         1.0, FailureKind::None,
         [](const std::string& out) {
             const auto video = StreamsOfType(ProbeJson(out, true), "video");
             ASSERT_EQ(video.size(), 1u);
             EXPECT_EQ(video[0].value("r_frame_rate", ""), "25/1");
             EXPECT_NEAR(CountedFrames(video[0]), 25, 1);
         }},
        {"TwoVideoStreams",
         [](const TempDir& dir) {
             RunFfmpeg({"-f",
                        "lavfi",
                        "-i",
                        testsrc + "1",
                        "-f",
                        "lavfi",
                        "-i",
                        "smptebars=size=160x120:rate=25:duration=1",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=duration=1",
                        "-map",
                        "0",
                        "-map",
                        "1",
                        "-map",
                        "2",
                        "-c:v",
                        "libx264",
                        "-c:a",
                        "aac",
                        dir.file("two.mkv")});
             return dir.file("two.mkv");
         },
         1.0, FailureKind::None,
         [](const std::string& out) {
             EXPECT_EQ(RunForErrorOutput({"ffmpeg", "-nostdin", "-v", "error", "-i", out, "-f", "null", "-"}), "");
         }},
        {"CameraMovWithMjpegBesideATimecodeTrack",
         [](const TempDir& dir) {
             return Clip(dir, "camera.mov", testsrc + "1", "sine=duration=1",
                         {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-timecode", "00:00:00:00"});
         },
         1.0, FailureKind::None,
         [](const std::string& out) {
             const auto video = StreamsOfType(ProbeJson(out, true), "video");
             ASSERT_EQ(video.size(), 1u);
             EXPECT_NEAR(CountedFrames(video[0]), 25, 1);
         }},
        {"VideoInACodecNothingDecodes",
         [](const TempDir& dir) {
             std::string data = ReadFileBytes(
                 Clip(dir, "plain.avi", testsrc + "1", "sine=duration=1", {"-c:v", "mpeg4", "-c:a", "mp3"}));
             for (std::size_t at = data.find("FMP4"); at != std::string::npos; at = data.find("FMP4", at)) {
                 data.replace(at, 4, "ABCD");
             }
             WriteFileBytes(dir.file("unknown.avi"), data);
             return dir.file("unknown.avi");
         },
         0.0, FailureKind::NoVideo, nullptr},
        {"VideoOfWhichNoPictureDecodes",
         [](const TempDir& dir) {
             std::string data = ReadFileBytes(
                 Clip(dir, "plain.avi", testsrc + "1", "sine=duration=1", {"-c:v", "mpeg4", "-c:a", "mp3"}));
             for (std::size_t at = data.find("FMP4"); at != std::string::npos; at = data.find("FMP4", at)) {
                 data.replace(at, 4, "MJPG");
             }
             WriteFileBytes(dir.file("wrong.avi"), data);
             return dir.file("wrong.avi");
         },
         0.0, FailureKind::DamagedData, nullptr},
        {"StripOf2000x2",
         [](const TempDir& dir) {
             return Clip(dir, "strip.mp4", "testsrc2=size=2000x2:rate=25:duration=1", "sine=duration=1",
                         {"-c:v", "libx264", "-c:a", "aac"});
         },
         1.0, FailureKind::None,
         [](const std::string& out) {
             const std::string picture = RunCommand({"ffmpeg", "-v", "error", "-i", out, "-frames:v", "1", "-f",
                                                     "rawvideo", "-pix_fmt", "gray", "-"})
                                             .output;
             ASSERT_EQ(picture.size(), 320u * 240u);
             int lit = 0;
             for (int x = 0; x < 320; ++x) {
                 lit += static_cast<unsigned char>(picture[118 * 320 + x]) > 24 ? 1 : 0;
             }
             EXPECT_GT(lit, 100);  // the strip shows in the middle row
         }},
        {"RelativeNameWithAColon",
         [](const TempDir& dir) {
             Clip(dir, "clip:1.mp4", testsrc + "1", "sine=duration=1", {"-c:v", "libx264", "-c:a", "aac"});
             return std::string("clip:1.mp4");
         },
         1.0, FailureKind::None, nullptr, true},
    };
}

class OddStreams : public ::testing::TestWithParam<OddInput> {};

}  // namespace

// Each converts complete and in sync, or fails saying why.
TEST_P(OddStreams, ConvertCompleteAndInSyncOrFail)
{
    const OddInput& input = GetParam();
    TempDir dir;
    const std::string source = input.make(dir);
    const std::string out = dir.file("out.mp4");
    std::optional<WorkingFolder> inItsFolder;
    if (input.fromItsFolder) {
        inItsFolder.emplace(dir.path());
    }
    const JobSnapshot job = RunJob({{source, out, input.seconds}});
    inItsFolder.reset();
    if (input.seconds == 0.0) {
        EXPECT_EQ(job.files[0].status, FileStatus::Failed);
        EXPECT_EQ(job.files[0].failure.kind, input.failure);
        return;
    }
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    const nlohmann::json probe = ProbeJson(out);
    const auto video = StreamsOfType(probe, "video");
    const auto audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(StreamSeconds(video[0]), input.seconds, 0.1);
    EXPECT_NEAR(StreamSeconds(audio[0]), input.seconds, 0.1);
    EXPECT_NEAR(StreamSeconds(video[0]), StreamSeconds(audio[0]), 0.05);
    if (input.check) {
        input.check(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Worker, OddStreams, ::testing::ValuesIn(Inputs()),
                         [](const ::testing::TestParamInfo<OddInput>& info) { return info.param.name; });

// Two pictures ten minutes apart: the first fills thousands of frames, and a
// stop must not wait for them.
TEST(OddStreams, StopIsHonouredInsideALongStillPicture)
{
    TempDir dir;
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=1/600", "-frames:v", "2", "-c:v", "libx264",
               dir.file("still.mkv")});
    TranscodeRunner runner;
    runner.Start(TestJob({{dir.file("still.mkv"), dir.file("still.mp4"), 1200.0}}));
    // Both packets are read at once; the worker then spends its time filling.
    // It is inside the fill once the output holds far more than the two
    // pictures alone take.
    // The output is written under the hidden name of its piece.
    const auto written = [&runner] {
        const JobSnapshot now = runner.Snapshot();
        std::error_code missing;
        const std::uintmax_t size =
            now.workPieces.empty() ? 0 : std::filesystem::file_size(now.workPieces.back(), missing);
        return missing ? 0 : size;
    };
    while (written() < 256 * 1024 && !runner.WaitFor(std::chrono::milliseconds(10))) {
    }
    ASSERT_GE(written(), 256u * 1024u) << "the fill never got under way";
    ASSERT_FALSE(runner.WaitFor(std::chrono::milliseconds(0)));
    runner.RequestStop();
    runner.Wait();
    // Seen only after the fill, the stop would leave at least the ten
    // minutes up to the second picture; seen inside it, far less.
    const auto video = StreamsOfType(ProbeJson(runner.Snapshot().files[0].outPath), "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_GT(StreamSeconds(video[0]), 0.0);
    EXPECT_LT(StreamSeconds(video[0]), 600.0);
    EXPECT_LT(StreamSeconds(video[0]), 1200.0);
}

// A source that states billions of frames per second, converted at its own
// rate: the rate's arithmetic stays within an int and the output's frames
// stay on a 1/1000 s grid, so its one picture of a tenth of a second becomes
// 100 frames rather than 200 million.
TEST(OddStreams, BillionsOfFramesPerSecondStayOnAThousandFramesGrid)
{
    TempDir dir;
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10", "-frames:v", "1", "-c:v", "libx264",
               dir.file("fast.mp4")});
    ClaimBillionsOfFramesPerSecond(dir.file("fast.mp4"));
    const auto source = StreamsOfType(ProbeJson(dir.file("fast.mp4")), "video");
    ASSERT_EQ(source.size(), 1u);
    ASSERT_EQ(source[0].value("avg_frame_rate", ""), "2147483647/1");
    JobSettings settings = SmallJobSettings();
    settings.outFrameRate = 0.0;  // the source's own rate
    const JobSnapshot done = RunJob({{dir.file("fast.mp4"), dir.file("out.mp4"), 0.1}}, settings);
    ASSERT_EQ(done.files[0].status, FileStatus::Converted);
    const auto video = StreamsOfType(ProbeJson(dir.file("out.mp4"), true), "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].value("avg_frame_rate", ""), "1000/1");
    EXPECT_NEAR(CountedFrames(video[0]), 100, 2);
}
