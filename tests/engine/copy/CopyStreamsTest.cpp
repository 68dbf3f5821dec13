// SPDX-License-Identifier: GPL-2.0-or-later
// Streams that already fit the job are copied packet for packet, and the
// rest of what a job does still holds for them; streams that do not fit
// are encoded as before.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/ResumePoint.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Everything "same as source": what the panel starts with.
JobSettings SameAsSource()
{
    JobSettings settings;
    settings.keepSourceSize = true;
    return settings;
}

// The decoded pictures' checksums, one a line, without the header and the
// times (equal pictures at equal places in the order).
std::vector<std::string> PictureSums(const std::string& path)
{
    const CommandResult result = RunCommand(
        {"ffmpeg", "-v", "error", "-i", path, "-map", "0:v:0", "-f", "framemd5", "-fps_mode", "passthrough", "-"});
    std::vector<std::string> sums;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        sums.push_back(line.substr(line.find_last_of(',') + 1));
    }
    return sums;
}

// What ffmpeg says while decoding the whole file: empty when it is clean.
std::string DecodeErrors(const std::string& path)
{
    return RunForErrorOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"});
}

// A stream's length; a Matroska source states only the file's.
double Length(const nlohmann::json& probe, const std::string& type)
{
    const double stream = StreamSeconds(StreamsOfType(probe, type).at(0));
    return stream > 0.0 ? stream : std::stod(probe["format"].value("duration", "0"));
}

double StartSeconds(const nlohmann::json& stream)
{
    return std::stod(stream.value("start_time", "0"));
}

struct CopyCase {
    std::string name;
    FixtureSpec source;
    void (*settings)(JobSettings&);
    bool videoCopied;
    bool audioCopied;
    // ffmpeg options for a copy of the source made next (a tag only a copy keeps).
    std::vector<std::string> remux{};
};

void NoChange(JobSettings&) {}

FixtureSpec Source(const std::string& name, std::vector<std::string> args, const std::string& audioCodec = "aac")
{
    FixtureSpec spec;
    spec.name = name;
    spec.seconds = 2.0;
    spec.audioCodec = audioCodec;
    spec.outputArgs = std::move(args);
    return spec;
}

class CopyStreams : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyStreams, CopiesWhatFitsAndEncodesTheRest)
{
    const CopyCase& c = GetParam();
    TempDir dir;
    std::string source = MakeFixture(dir.path(), c.source);
    if (!c.remux.empty()) {
        std::vector<std::string> args = {"-i", source, "-c", "copy"};
        args.insert(args.end(), c.remux.begin(), c.remux.end());
        source = dir.file("remuxed-" + c.source.name);
        args.push_back(source);
        RunFfmpeg(args);
    }
    JobSettings settings = SameAsSource();
    c.settings(settings);
    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, c.source.seconds}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted) << static_cast<int>(job.files[0].failure.kind);
    EXPECT_EQ(job.files[0].copied.video, c.videoCopied);
    EXPECT_EQ(job.files[0].copied.audio, c.audioCopied);

    const nlohmann::json in = ProbeJson(source);
    const nlohmann::json out = ProbeJson(output);
    const nlohmann::json inVideo = StreamsOfType(in, "video").at(0);
    const nlohmann::json outVideo = StreamsOfType(out, "video").at(0);
    EXPECT_EQ(DecodeErrors(output), "");
    // The first picture shows at 0 and the file lasts as long as its source.
    EXPECT_NEAR(StartSeconds(outVideo), 0.0, 0.001);
    EXPECT_NEAR(Length(out, "video"), Length(in, "video"), 0.05);
    if (c.videoCopied) {
        EXPECT_EQ(PictureSums(output), PictureSums(source));
        // Each picture keeps its time (from the first one).
        const std::vector<double> inTimes = PacketTimes(source, "v:0", TimelessPackets::Skipped);
        const std::vector<double> outTimes = PacketTimes(output, "v:0", TimelessPackets::Skipped);
        ASSERT_EQ(inTimes.size(), outTimes.size());
        for (std::size_t i = 0; i < inTimes.size(); ++i) {
            EXPECT_NEAR(outTimes[i], inTimes[i] - inTimes[0], 0.002) << "picture " << i;
        }
    } else {
        EXPECT_EQ(outVideo.value("codec_name", ""), "h264");
    }
    const nlohmann::json outAudio = StreamsOfType(out, "audio").at(0);
    EXPECT_EQ(outAudio.value("codec_name", ""), "aac");
    EXPECT_LE(outAudio.value("channels", 0), 2);
    if (c.audioCopied) {
        // The sound stays where it was against the picture.
        const nlohmann::json inAudio = StreamsOfType(in, "audio").at(0);
        EXPECT_NEAR(StartSeconds(outAudio) - StartSeconds(outVideo), StartSeconds(inAudio) - StartSeconds(inVideo),
                    0.04);
        // Every packet kept (a transport stream states no length worth comparing).
        EXPECT_EQ(PacketTimes(output, "a:0", TimelessPackets::Skipped).size(),
                  PacketTimes(source, "a:0", TimelessPackets::Skipped).size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CopyStreams,
    testing::Values(
        CopyCase{"MkvWithSurroundAc3",
                 [] {
                     FixtureSpec spec = Source("a.mkv", {}, "ac3");
                     spec.channelLayout = "5.1";
                     return spec;
                 }(),
                 NoChange, true, false},
        CopyCase{"TransportStreamWithAdtsAac", Source("b.ts", {"-b:a", "128k"}), NoChange, true, true},
        CopyCase{"MovWithBFramesAndEditList", Source("c.mov", {"-bf", "3", "-preset", "fast"}), NoChange, true, true},
        CopyCase{"VariableRateAtSameRate",
                 Source("d.mp4",
                        {"-vf", "setpts='PTS+if(gt(N,20),0.013/TB,0)+if(gt(N,30),0.021/TB,0)'", "-fps_mode", "vfr"}),
                 NoChange, true, true},
        CopyCase{"ThirtyWithTwentyFiveChosen",
                 [] {
                     FixtureSpec spec = Source("e.mp4", {});
                     spec.rate = "30";
                     return spec;
                 }(),
                 [](JobSettings& s) { s.outFrameRate = 25.0; }, false, true},
        CopyCase{"TwentyFiveWithTwentyFiveChosen", Source("f.mp4", {}), [](JobSettings& s) { s.outFrameRate = 25.0; },
                 true, true},
        CopyCase{"BitRateAboveChosen", Source("g.mp4", {"-b:v", "600k"}),
                 [](JobSettings& s) { s.videoBitRate = 150000; }, false, true},
        CopyCase{"Turned", Source("h.mp4", {}), NoChange, false, true, {"-metadata:s:v:0", "rotate=90"}},
        CopyCase{"FieldCoded", Source("i.mkv", {"-flags", "+ildct+ilme", "-x264opts", "tff=1"}), NoChange, false, true},
        CopyCase{"TenBit", Source("j.mkv", {"-pix_fmt", "yuv420p10le"}), NoChange, false, true},
        CopyCase{"AlwaysEncode", Source("k.mp4", {}), [](JobSettings& s) { s.copyFitting = false; }, false, false}),
    [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// A file whose streams are copied, killed half way and continued, is the
// file an uninterrupted copy makes: the same pictures and sound packets,
// the continuation starting at a key frame of the source.
TEST(CopyStreams, AKilledCopyContinuesFromAKeyFrame)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mkv";
    spec.seconds = 6.0;
    spec.outputArgs = {"-g", "25", "-bf", "2"};
    const std::string source = MakeFixture(dir.path(), spec);

    const JobSnapshot whole = RunJob({{source, dir.file("whole.mp4"), 6.0}}, SameAsSource());
    ASSERT_EQ(whole.files[0].status, FileStatus::Converted);
    ASSERT_TRUE(whole.files[0].copied.video && whole.files[0].copied.audio);

    TranscodeJob killed = TestJob({{source, dir.file("clip.mp4"), 6.0}}, SameAsSource());
    killed.hooks.abandonWhen = [](double seconds) { return seconds >= 3.0; };
    const JobSnapshot cut = RunJob(killed);
    ASSERT_EQ(cut.files[0].status, FileStatus::Pending);
    const double reached = ResumablePiecesSeconds(cut.workPieces);
    ASSERT_GE(reached, 1.0);

    JobFile again{source, dir.file("clip.mp4"), 6.0};
    again.resumePieces = cut.workPieces;
    const JobSnapshot resumed = RunJob(TestJob({again}, SameAsSource()));
    ASSERT_EQ(resumed.files[0].status, FileStatus::Converted);
    EXPECT_TRUE(resumed.files[0].copied.video && resumed.files[0].copied.audio);
    // A key frame every second: the continuation starts at one of them.
    const double seam = resumed.files[0].resumedAtSeconds;
    EXPECT_GT(seam, 0.5);
    EXPECT_NEAR(seam, std::round(seam), 0.01);

    const std::string output = dir.file("clip.mp4");
    const std::string reference = dir.file("whole.mp4");
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_EQ(PictureSums(output), PictureSums(reference));
    EXPECT_EQ(PacketTimes(output, "v:0", TimelessPackets::Skipped),
              PacketTimes(reference, "v:0", TimelessPackets::Skipped));
    const std::vector<double> heard = PacketTimes(output, "a:0", TimelessPackets::Skipped);
    const std::vector<double> uninterrupted = PacketTimes(reference, "a:0", TimelessPackets::Skipped);
    ASSERT_EQ(heard.size(), uninterrupted.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i], uninterrupted[i], 0.001) << "packet " << i;
    }
}

// A recording that begins between key frames (a transport stream cut at a
// packet boundary): the copy starts at its first key frame, which shows at
// 0, with the sound that goes with it.
TEST(CopyStreams, ARecordingStartingBetweenKeyFramesStartsAtItsFirstKeyFrame)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "whole.ts";
    spec.seconds = 4.0;
    spec.outputArgs = {"-g", "50", "-bf", "2"};
    const std::string whole = MakeFixture(dir.path(), spec);
    const std::string bytes = ReadFileBytes(whole);
    constexpr std::size_t kTsPacket = 188;
    const std::size_t skip = bytes.size() / kTsPacket * 3 / 10 * kTsPacket;
    const std::string source = dir.file("cut.ts");
    WriteFileBytes(source, bytes.substr(skip));

    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 3.0}}, SameAsSource());
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_TRUE(job.files[0].copied.video && job.files[0].copied.audio);
    EXPECT_FALSE(job.files[0].warnings.any());
    EXPECT_EQ(DecodeErrors(output), "");
    const nlohmann::json out = ProbeJson(output, true);
    const nlohmann::json video = StreamsOfType(out, "video").at(0);
    const nlohmann::json audio = StreamsOfType(out, "audio").at(0);
    EXPECT_NEAR(StartSeconds(video), 0.0, 0.001);
    // The key frame at 2 s of the recording, and every picture after it.
    EXPECT_EQ(CountedFrames(video), 50);
    EXPECT_NEAR(StartSeconds(audio), 0.0, 0.025);
    EXPECT_NEAR(Length(out, "audio"), Length(out, "video"), 0.05);
}

// What the source says about itself, and its chapters, stay on a copy.
TEST(CopyStreams, ACopiedFileKeepsMetadataAndChapters)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "plain.mkv";
    spec.seconds = 2.0;
    const std::string plain = MakeFixture(dir.path(), spec);
    const std::string chapters = dir.file("chapters.txt");
    WriteFileBytes(chapters, ";FFMETADATA1\ntitle=Seaside\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                             "title=Arrival\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Beach\n");
    const std::string source = dir.file("described.mkv");
    RunFfmpeg({"-i", plain, "-i", chapters, "-map", "0", "-map_metadata", "1", "-map_chapters", "1", "-c", "copy",
               "-metadata:s:a:0", "language=fra", source});

    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 2.0}}, SameAsSource());
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_TRUE(job.files[0].copied.video);

    const CommandResult probe = RunCommand(
        {"ffprobe", "-v", "error", "-of", "json", "-show_format", "-show_streams", "-show_chapters", output});
    const nlohmann::json json = nlohmann::json::parse(probe.output);
    EXPECT_EQ(json["format"]["tags"].value("title", ""), "Seaside");
    EXPECT_EQ(StreamsOfType(json, "audio").at(0)["tags"].value("language", ""), "fra");
    ASSERT_EQ(json["chapters"].size(), 2u);
    EXPECT_EQ(json["chapters"][0]["tags"].value("title", ""), "Arrival");
    EXPECT_EQ(json["chapters"][1]["tags"].value("title", ""), "Beach");
    EXPECT_NEAR(std::stod(json["chapters"][1].value("start_time", "0")), 1.0, 0.01);
}

}  // namespace
