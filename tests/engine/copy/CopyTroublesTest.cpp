// SPDX-License-Identifier: GPL-2.0-or-later
// Files whose streams fit the job but whose times or packaging trouble a
// copy convert with copying on as they do with it off: lengths and the
// sound's place against the picture as the ffmpeg tool's own copy has them.
// A copy the output refuses goes again with that stream encoded, and the
// result says why.

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

JobSettings SameAsSource()
{
    JobSettings settings;
    settings.keepSourceSize = true;
    return settings;
}

// An H.264 + AAC clip whose tone tells it apart from the others.
std::string Clip(const TempDir& dir, const std::string& name, int tone, double seconds)
{
    const std::string path = dir.file(name);
    RunFfmpeg(
        {"-f",      "lavfi",
         "-i",      "testsrc2=size=320x240:rate=25:duration=" + std::to_string(seconds),
         "-f",      "lavfi",
         "-i",      "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000:duration=" + std::to_string(seconds),
         "-c:v",    "libx264",
         "-preset", "veryfast",
         "-g",      "50",
         "-c:a",    "aac",
         "-b:a",    "128k",
         "-ac",     "2",
         path});
    return path;
}

// Three clips joined end to end by stream copy: each seam repeats the
// sound's times (the clips' sound starts before their picture).
std::string JoinedClips(const TempDir& dir, JobSettings&)
{
    std::string list;
    for (int i = 1; i <= 3; ++i) {
        list += "file '" + Clip(dir, "clip" + std::to_string(i) + ".mp4", 300 * i, 3.0) + "'\n";
    }
    WriteFileBytes(dir.file("list.txt"), list);
    const std::string joined = dir.file("joined.mkv");
    RunFfmpeg({"-f", "concat", "-safe", "0", "-i", dir.file("list.txt"), "-c", "copy", joined});
    return joined;
}

// A recording cut and rejoined: the second transport stream's clock starts
// again where the first one's did.
std::string ClockRestarts(const TempDir& dir, JobSettings&)
{
    std::string bytes;
    for (int i = 1; i <= 2; ++i) {
        bytes += ReadFileBytes(Clip(dir, "part" + std::to_string(i) + ".ts", 400 * i, 3.0));
    }
    const std::string path = dir.file("rejoined.ts");
    WriteFileBytes(path, bytes);
    return path;
}

// AAC measured a little above the rate the user picks, as an encoder lands.
std::string AacAFewPercentOver(const TempDir& dir, JobSettings& settings)
{
    const std::string path = Clip(dir, "over.mp4", 500, 3.0);
    const double measured = std::stod(StreamsOfType(ProbeJson(path), "audio").at(0).value("bit_rate", "0"));
    settings.audioBitRate = static_cast<int>(std::lround(measured / 1.02));
    return path;
}

struct TroubleCase {
    std::string name;
    std::string (*make)(const TempDir&, JobSettings&);
};

void PrintTo(const TroubleCase& c, std::ostream* out)
{
    *out << c.name;
}

struct Timing {
    double videoSeconds = 0.0;
    double audioEnd = 0.0;  // against the picture's end: the sound's place
    int frames = 0;
};

Timing TimingOf(const std::string& path)
{
    const nlohmann::json probe = ProbeJson(path, true);
    const nlohmann::json video = StreamsOfType(probe, "video").at(0);
    const nlohmann::json audio = StreamsOfType(probe, "audio").at(0);
    const auto end = [](const nlohmann::json& stream) {
        return std::stod(stream.value("start_time", "0")) + StreamSeconds(stream);
    };
    return Timing{StreamSeconds(video), end(audio) - end(video), CountedFrames(video)};
}

class CopyTroubles : public testing::TestWithParam<std::tuple<TroubleCase, bool>> {};

TEST_P(CopyTroubles, ConvertsAsTheFfmpegToolsCopyDoes)
{
    const auto& [c, copying] = GetParam();
    TempDir dir;
    JobSettings settings = SameAsSource();
    const std::string source = c.make(dir, settings);
    settings.copyFitting = copying;
    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 9.0}}, settings);
    const FileResult& result = job.files[0];
    ASSERT_EQ(result.status, FileStatus::Converted) << static_cast<int>(result.failure.kind);
    EXPECT_EQ(result.copied.video, copying);
    EXPECT_EQ(result.copied.audio, copying);
    EXPECT_FALSE(result.copied.fellBack());
    EXPECT_EQ(RunForErrorOutput({"ffmpeg", "-v", "error", "-i", output, "-f", "null", "-"}), "");

    const std::string reference = dir.file("reference.mp4");
    RunFfmpeg({"-i", source, "-c", "copy", reference});
    const Timing ours = TimingOf(output);
    const Timing theirs = TimingOf(reference);
    // Within a frame (25 fps), and the sound within 20 ms.
    EXPECT_NEAR(ours.videoSeconds, theirs.videoSeconds, 0.041);
    EXPECT_NEAR(ours.frames, theirs.frames, 1);
    EXPECT_NEAR(ours.audioEnd, theirs.audioEnd, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Sources, CopyTroubles,
                         testing::Combine(testing::Values(TroubleCase{"ClipsJoinedByStreamCopy", JoinedClips},
                                                          TroubleCase{"TransportStreamClockRestarts", ClockRestarts},
                                                          TroubleCase{"AacAFewPercentOver", AacAFewPercentOver}),
                                          testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "_Copying" : "_AlwaysEncode");
                         });

// A B-frame clip with 2 s groups of pictures.
std::string GroupsOfTwoSeconds(const TempDir& dir)
{
    const std::string path = dir.file("gop.mp4");
    RunFfmpeg({"-f",   "lavfi",   "-i",      "testsrc2=size=320x240:rate=25:duration=6",
               "-f",   "lavfi",   "-i",      "sine=frequency=500:sample_rate=48000:duration=6",
               "-c:v", "libx264", "-preset", "veryfast",
               "-g",   "50",      "-bf",     "3",
               "-c:a", "aac",     "-b:a",    "128k",
               "-ac",  "2",       path});
    return path;
}

// Trimmed by stream copy: an edit list hides the pictures and sound from the
// key frame before the cut up to the cut.
std::string TrimmedByEditList(const TempDir& dir)
{
    const std::string path = dir.file("trim.mp4");
    RunFfmpeg({"-ss", "1.3", "-i", GroupsOfTwoSeconds(dir), "-c", "copy", path});
    return path;
}

// The same trim into Matroska, whose first group of pictures then starts
// before 0 and comes without times.
std::string NegativeStartMkv(const TempDir& dir)
{
    const std::string path = dir.file("negative.mkv");
    RunFfmpeg({"-ss", "1.3", "-i", GroupsOfTwoSeconds(dir), "-c", "copy", "-avoid_negative_ts", "disabled", path});
    return path;
}

// A broadcast recording with about 1 % of its transport packets lost: the
// copy carries damage the output check finds, the encode conceals it.
std::string LostTransportPackets(const TempDir& dir)
{
    const std::string clean = Clip(dir, "clean.ts", 440, 6.0);
    const std::string bytes = ReadFileBytes(clean);
    constexpr std::size_t kTsPacket = 188;
    std::string lossy;
    for (std::size_t i = 0; (i + 1) * kTsPacket <= bytes.size(); ++i) {
        if (i < 20 || i % 97 != 0) {
            lossy += bytes.substr(i * kTsPacket, kTsPacket);
        }
    }
    const std::string path = dir.file("lossy.ts");
    WriteFileBytes(path, lossy);
    return path;
}

struct ShownCase {
    std::string name;
    std::string (*make)(const TempDir&);
};

void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopyShows : public testing::TestWithParam<ShownCase> {};

// Copying on or off, the output shows the same pictures and sound.
TEST_P(CopyShows, WhatTheSourceShowsAsEncodingDoes)
{
    TempDir dir;
    const std::string source = GetParam().make(dir);
    std::vector<nlohmann::json> outputs;
    for (const bool copying : {false, true}) {
        JobSettings settings = SameAsSource();
        settings.copyFitting = copying;
        const std::string output = dir.file(copying ? "copied.mp4" : "encoded.mp4");
        const JobSnapshot job = RunJob({{source, output, 6.0}}, settings);
        ASSERT_EQ(job.files[0].status, FileStatus::Converted) << static_cast<int>(job.files[0].failure.kind);
        EXPECT_EQ(RunForErrorOutput({"ffmpeg", "-v", "error", "-i", output, "-f", "null", "-"}), "");
        outputs.push_back(ProbeJson(output, true));
    }
    const auto frames = [](const nlohmann::json& probe) { return CountedFrames(StreamsOfType(probe, "video").at(0)); };
    const auto sound = [](const nlohmann::json& probe) { return StreamSeconds(StreamsOfType(probe, "audio").at(0)); };
    EXPECT_EQ(frames(outputs[1]), frames(outputs[0]));
    EXPECT_NEAR(sound(outputs[1]), sound(outputs[0]), 0.03);
}

INSTANTIATE_TEST_SUITE_P(Sources, CopyShows,
                         testing::Values(ShownCase{"EditListTrim", TrimmedByEditList},
                                         ShownCase{"NegativeStartMkv", NegativeStartMkv},
                                         ShownCase{"LostTransportPackets", LostTransportPackets}),
                         [](const testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// The output refuses a copied stream's packet: the file goes again from the
// beginning with that stream encoded, the other still copied, and says why.
TEST(CopyTroubles, ARefusedCopyIsEncodedInstead)
{
    for (const bool refuseVideo : {true, false}) {
        SCOPED_TRACE(refuseVideo ? "video refused" : "audio refused");
        TempDir dir;
        const std::string source = Clip(dir, "clip.mp4", 440, 2.0);
        TranscodeJob job = TestJob({{source, dir.file("out.mp4"), 2.0}}, SameAsSource());
        int copied = 0;
        job.hooks.refuseCopiedPacket = [&copied, refuseVideo](bool video) {
            return video == refuseVideo && ++copied == 10;
        };
        const FileResult result = RunJob(job).files[0];
        ASSERT_EQ(result.status, FileStatus::Converted) << static_cast<int>(result.failure.kind);
        EXPECT_EQ(result.copied.video, !refuseVideo);
        EXPECT_EQ(result.copied.audio, refuseVideo);
        EXPECT_EQ(result.copied.videoFallback, refuseVideo ? CopyFallback::Times : CopyFallback::None);
        EXPECT_EQ(result.copied.audioFallback, refuseVideo ? CopyFallback::None : CopyFallback::Times);
        const nlohmann::json out = ProbeJson(result.outPath, true);
        EXPECT_EQ(CountedFrames(StreamsOfType(out, "video").at(0)), 50);
        EXPECT_NEAR(StreamSeconds(StreamsOfType(out, "audio").at(0)), 2.0, 0.05);
        // Nothing of the refused try is left beside the output.
        const auto entries = std::filesystem::directory_iterator(dir.path());
        EXPECT_EQ(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)), 2);
    }
}

}  // namespace
