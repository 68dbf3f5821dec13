// SPDX-License-Identifier: GPL-2.0-or-later
// Damaged sources whose result must say only what is true: damage the
// decoder concealed is counted, a stream found in damage is not chosen, a
// damaged last packet's length is not believed, and nothing is called cut
// that was read whole. Each input is made with the ffmpeg tool.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/probe/MediaProbe.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

struct HonestInput {
    std::string name;
    std::function<std::string(const TempDir&)> make;  // the source's path
    double videoSeconds = 0.0;                        // the output's lengths
    double audioSeconds = 0.0;                        // 0: no audio
    bool concealed = false;                           // pictures concealed and packets marked damaged are told
    std::optional<double> probedSeconds;              // the length the list shows, when checked
};

void PrintTo(const HonestInput& input, std::ostream* out)
{
    *out << input.name;
}

const std::string testsrc = "testsrc2=size=320x240:rate=25:duration=";

std::vector<HonestInput> Inputs()
{
    return {
        // Two 400-byte overwrites in the video of a recording: the demuxer
        // marks packets damaged, the decoder conceals what it lost.
        {"TsWithOverwrittenBytes", MakeTsWithOverwrittenBytes, 4.0, 4.0, true, std::nullopt},
        // A stray AAC stream, listed first, whose times begin 38 s after the
        // picture and then jump three hours: the container's length is
        // hours, the picture and its sound 4 s.
        {"StrayAacStreamStartingLate",
         [](const TempDir& dir) {
             RunFfmpeg({"-f",
                        "lavfi",
                        "-i",
                        testsrc + "4",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=duration=4",
                        "-itsoffset",
                        "38",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=frequency=300:duration=2",
                        "-map",
                        "0:v",
                        "-map",
                        "2:a",
                        "-map",
                        "1:a",
                        "-c:v",
                        "libx264",
                        "-c:a",
                        "aac",
                        "-bsf:a:0",
                        "setts=ts=if(gt(N\\,40)\\,TS+3*3600*90000\\,TS)",
                        dir.file("stray.ts")});
             return dir.file("stray.ts");
         },
         4.0, 4.0, false, 4.0},
        // The last sample of an MP4 (starting at 2.12 s) says it lasts 5.8 s:
        // the picture is held to the sound's end, or a frame's length
        // without sound.
        {"LastSampleLastingSeconds",
         [](const TempDir& dir) {
             RunFfmpeg({"-f", "lavfi", "-i", testsrc + "2.24", "-f", "lavfi", "-i", "sine=duration=2.24", "-c:v",
                        "libx264", "-c:a", "aac", dir.file("plain.mp4")});
             RunFfmpeg({"-i", dir.file("plain.mp4"), "-c", "copy", "-bsf:v",
                        "setts=duration=if(eq(N\\,55)\\,5.8/TB\\,DURATION)", dir.file("long.mp4")});
             return dir.file("long.mp4");
         },
         2.24, 2.24, false, std::nullopt},
        {"LastSampleLastingSecondsWithoutSound",
         [](const TempDir& dir) {
             RunFfmpeg({"-f", "lavfi", "-i", testsrc + "2.24", "-c:v", "libx264", dir.file("plain.mp4")});
             RunFfmpeg({"-i", dir.file("plain.mp4"), "-c", "copy", "-bsf:v",
                        "setts=duration=if(eq(N\\,55)\\,5.8/TB\\,DURATION)", dir.file("long.mp4")});
             return dir.file("long.mp4");
         },
         2.16, 0.0, false, std::nullopt},  // its last frame starts at 2.12 s
    };
}

class HonestResults : public ::testing::TestWithParam<HonestInput> {};

}  // namespace

// Each converts whole, its lengths those of its picture and sound, and its
// warnings say only what happened.
TEST_P(HonestResults, ConvertAndSayOnlyWhatIsTrue)
{
    const HonestInput& input = GetParam();
    TempDir dir;
    const std::string source = input.make(dir);
    if (input.probedSeconds) {
        const ProbeResult probe = ProbeMedia(source);
        ASSERT_TRUE(probe.usable());
        EXPECT_NEAR(static_cast<double>(probe.facts.durationUs) / 1e6, *input.probedSeconds, 0.1);
    }
    const std::string out = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, out, input.videoSeconds}});
    const FileResult& result = job.files[0];
    ASSERT_EQ(result.status, FileStatus::Converted) << static_cast<int>(result.failure.kind);
    EXPECT_FALSE(result.warnings.cut.has_value()) << result.warnings.cut->readSeconds;
    // Counted whole however the decoder's threads finish: the frames' own
    // flags lose some.
    const std::int64_t concealed = PicturesFfmpegConceals(source);
    EXPECT_EQ(concealed > 0, input.concealed) << concealed;
    EXPECT_EQ(result.warnings.concealedPictures, concealed);
    EXPECT_EQ(result.warnings.corruptPackets > 0, input.concealed) << result.warnings.corruptPackets;
    const nlohmann::json probe = ProbeJson(out);
    const auto video = StreamsOfType(probe, "video");
    const auto audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_NEAR(StreamSeconds(video[0]), input.videoSeconds, 0.1);
    ASSERT_EQ(audio.size(), input.audioSeconds > 0.0 ? 1u : 0u);
    if (input.audioSeconds > 0.0) {
        EXPECT_NEAR(StreamSeconds(audio[0]), input.audioSeconds, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Worker, HonestResults, ::testing::ValuesIn(Inputs()),
                         [](const ::testing::TestParamInfo<HonestInput>& info) { return info.param.name; });

// Converted at the source's own rate, a file whose last sample says it lasts
// 5.8 s keeps its 25 frames a second: the long sample stretches the stated
// average, not the frames. The list shows the same rate.
TEST(HonestResults, LastSampleLastingSecondsKeepsTheSourcesRate)
{
    TempDir dir;
    RunFfmpeg({"-f", "lavfi", "-i", testsrc + "2.24", "-c:v", "libx264", dir.file("plain.mp4")});
    RunFfmpeg({"-i", dir.file("plain.mp4"), "-c", "copy", "-bsf:v", "setts=duration=if(eq(N\\,55)\\,5.8/TB\\,DURATION)",
               dir.file("long.mp4")});
    const ProbeResult probe = ProbeMedia(dir.file("long.mp4"));
    ASSERT_TRUE(probe.usable());
    ASSERT_GT(probe.facts.frameRateDen, 0);
    EXPECT_NEAR(static_cast<double>(probe.facts.frameRateNum) / probe.facts.frameRateDen, 25.0, 0.01);
    JobSettings settings = SmallJobSettings();
    settings.outFrameRate = 0.0;   // the source's own rate
    settings.copyFitting = false;  // the encoder's grid is what is tested
    const JobSnapshot job = RunJob({{dir.file("long.mp4"), dir.file("out.mp4"), 2.24}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    const auto video = StreamsOfType(ProbeJson(dir.file("out.mp4"), true), "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].value("avg_frame_rate", ""), "25/1");
    EXPECT_NEAR(CountedFrames(video[0]), 54, 1);  // 2.16 s
}
