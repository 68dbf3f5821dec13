// SPDX-License-Identifier: GPL-2.0-or-later
// The preview's picture is the converted file's picture at the same time:
// sources whose pictures go through the fit, the turn, the deinterlacer and
// the tone-map are converted, and the preview compared with the output.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/job/PreviewEstimate.h"
#include "engine/preview/OutputPreview.h"
#include "engine/preview/PreviewImage.h"
#include "engine/preview/PreviewRunner.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// The output frame's planes as raw yuv420p.
void WriteRawPicture(const AVFrame& frame, const std::string& path)
{
    ASSERT_EQ(frame.format, AV_PIX_FMT_YUV420P);
    std::string bytes;
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? frame.width : (frame.width + 1) / 2;
        const int height = plane == 0 ? frame.height : (frame.height + 1) / 2;
        for (int row = 0; row < height; ++row) {
            const auto* line = reinterpret_cast<const char*>(frame.data[plane] + row * frame.linesize[plane]);
            bytes.append(line, static_cast<std::size_t>(width));
        }
    }
    WriteFileBytes(path, bytes);
}

// Mean SSIM (all planes) of the raw picture against picture `index` of the
// converted file.
double SsimAgainstOutput(const std::string& raw, int width, int height, const std::string& output, int index)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string graph = "[1:v]select=eq(n\\," + std::to_string(index) + ")[o];[0:v][o]ssim";
    const std::string report = RunForErrorOutput(
        {"ffmpeg", "-hide_banner", "-nostdin", "-f",     "rawvideo", "-pix_fmt",  "yuv420p", "-s", size,   "-i",
         raw,      "-i",           output,     "-lavfi", graph,      "-frames:v", "1",       "-f", "null", "-"});
    std::smatch match;
    if (!std::regex_search(report, match, std::regex("All:([0-9.]+)"))) {
        ADD_FAILURE() << "no SSIM: " << report;
        return 0.0;
    }
    return std::stod(match[1]);
}

struct PreviewCase {
    std::string name;
    // ffmpeg arguments that make the source (its output path is appended).
    std::vector<std::string> source;
    std::string extension = "mkv";
    // Run on the made source (a tag added by remuxing); empty: none.
    std::vector<std::string> retag;
    int sourceWidth = 0;  // the decoded picture's size
    int sourceHeight = 0;
};

std::vector<PreviewCase> Cases()
{
    PreviewCase letterboxed;
    letterboxed.name = "Letterboxed";
    // One key frame: the pictures well before the point are decoded only
    // when others refer to them.
    letterboxed.source = {"-f",       "lavfi",   "-i", "testsrc2=size=320x160:rate=25:duration=2",
                          "-c:v",     "libx264", "-g", "50",
                          "-pix_fmt", "yuv420p"};
    letterboxed.sourceWidth = 320;
    letterboxed.sourceHeight = 160;

    PreviewCase turned;
    turned.name = "TurnedPhoneClip";
    turned.extension = "mp4";
    turned.source = {"-f", "lavfi",    "-i",     "testsrc2=size=320x180:rate=25:duration=2", "-c:v", "libx264", "-g",
                     "10", "-pix_fmt", "yuv420p"};
    turned.retag = {"-metadata:s:v:0", "rotate=90"};
    turned.sourceWidth = 320;
    turned.sourceHeight = 180;

    PreviewCase interlaced;
    interlaced.name = "Interlaced";
    interlaced.source = {
        "-f",        "lavfi",   "-i",     "testsrc2=size=320x240:rate=50:duration=2,interlace=scan=tff",
        "-c:v",      "libx264", "-flags", "+ildct+ilme",
        "-x264opts", "tff=1",   "-g",     "10"};
    interlaced.sourceWidth = 320;
    interlaced.sourceHeight = 240;

    PreviewCase hdr;
    hdr.name = "Hdr10";
    hdr.source = {"-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=320x240:rate=25:duration=2,zscale=tin=709:min=709:pin=709:t=smpte2084:m=2020_ncl:"
                  "p=2020:npl=100,format=yuv420p10le",
                  "-c:v",
                  "libx265",
                  "-x265-params",
                  "log-level=error:keyint=10",
                  "-color_primaries",
                  "bt2020",
                  "-color_trc",
                  "smpte2084",
                  "-colorspace",
                  "bt2020nc"};
    hdr.sourceWidth = 320;
    hdr.sourceHeight = 240;
    return {letterboxed, turned, interlaced, hdr};
}

class PreviewPicture : public ::testing::TestWithParam<PreviewCase> {};

}  // namespace

TEST_P(PreviewPicture, IsTheConvertedPicture)
{
    const PreviewCase& c = GetParam();
    TempDir dir;
    std::string source = dir.file("source." + c.extension);
    std::vector<std::string> make = c.source;
    make.push_back(source);
    RunFfmpeg(make);
    if (!c.retag.empty()) {
        const std::string tagged = dir.file("tagged." + c.extension);
        std::vector<std::string> retag = {"-i", source, "-c", "copy"};
        retag.insert(retag.end(), c.retag.begin(), c.retag.end());
        retag.push_back(tagged);
        RunFfmpeg(retag);
        source = tagged;
    }
    JobSettings settings = SmallJobSettings();
    settings.videoBitRate = 3000000;  // the encoding loses next to nothing
    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 2.0}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);

    // Between key frames, so the preview decodes on from the one before.
    const OutputPreview preview = MakeOutputPreview(source, PreviewPoint{PreviewPoint::Kind::Seconds, 1.32}, settings);
    ASSERT_EQ(preview.failure.kind, FailureKind::None);
    ASSERT_TRUE(preview.output);
    ASSERT_TRUE(preview.source);
    EXPECT_EQ(preview.plan.video.width, 320);
    EXPECT_EQ(preview.plan.video.height, 240);
    EXPECT_EQ(preview.plan.video.frameRate.num * 1, 25 * preview.plan.video.frameRate.den);
    EXPECT_EQ(preview.output->width, 320);
    EXPECT_EQ(preview.output->height, 240);
    EXPECT_EQ(preview.source->width, c.sourceWidth);
    EXPECT_EQ(preview.source->height, c.sourceHeight);
    // The first picture at or after the point: 1.32 s is picture 33.
    EXPECT_NEAR(preview.seconds, 1.32, 0.001);

    const std::string raw = dir.file("preview.yuv");
    WriteRawPicture(*preview.output, raw);
    const int index = static_cast<int>(std::lround(preview.seconds * 25.0));
    EXPECT_GT(SsimAgainstOutput(raw, 320, 240, output, index), 0.98);
    // A picture a second away is told apart: the comparison sees the time.
    EXPECT_LT(SsimAgainstOutput(raw, 320, 240, output, index - 25), SsimAgainstOutput(raw, 320, 240, output, index));
}

INSTANTIATE_TEST_SUITE_P(Sources, PreviewPicture, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

// A point past the end gives the last picture; a file that is no video
// gives the reason, as a job's file would fail.
TEST(OutputPreview, PastTheEndAndNoVideo)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "short.mp4";
    spec.seconds = 1.0;
    const std::string source = MakeFixture(dir.path(), spec);
    const OutputPreview last =
        MakeOutputPreview(source, PreviewPoint{PreviewPoint::Kind::Fraction, 1.0}, SmallJobSettings());
    ASSERT_EQ(last.failure.kind, FailureKind::None);
    ASSERT_TRUE(last.output);
    EXPECT_NEAR(last.seconds, 0.96, 0.001);

    FixtureSpec sound;
    sound.name = "sound.m4a";
    sound.videoCodec.clear();
    const OutputPreview none = MakeOutputPreview(MakeFixture(dir.path(), sound), PreviewPoint{}, SmallJobSettings());
    EXPECT_EQ(none.failure.kind, FailureKind::NoVideo);
    EXPECT_FALSE(none.output);
}

// With no wait asked, the first picture on the way to the point is given
// early, once: an earlier moment than the point's, with the same plan. A
// caller that gives up between packets gets no picture.
TEST(OutputPreview, GivesAnEarlyPictureAndStopsWhenAsked)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 2.0;
    const std::string source = MakeFixture(dir.path(), spec);
    JobSettings settings;
    settings.keepSourceSize = true;
    const PreviewPoint point{PreviewPoint::Kind::Seconds, 1.48};
    std::vector<OutputPreview> early;
    PreviewProgress progress;
    progress.earlyAfter = std::chrono::milliseconds(0);
    progress.early = [&early](OutputPreview picture) { early.push_back(std::move(picture)); };
    const OutputPreview preview = MakeOutputPreview(source, point, settings, progress);
    ASSERT_EQ(preview.failure.kind, FailureKind::None);
    EXPECT_NEAR(preview.seconds, 1.48, 0.001);
    ASSERT_EQ(early.size(), 1U);
    ASSERT_TRUE(early[0].output);
    EXPECT_LT(early[0].seconds, preview.seconds);
    EXPECT_EQ(early[0].plan.video.copied.video, preview.plan.video.copied.video);
    EXPECT_EQ(early[0].plan.audio.bitRate, preview.plan.audio.bitRate);

    progress.early = nullptr;
    progress.stop = [] { return true; };
    const OutputPreview stopped = MakeOutputPreview(source, point, settings, progress);
    EXPECT_EQ(stopped.failure.kind, FailureKind::NoPicture);
    EXPECT_EQ(stopped.failure.error, AVERROR_EXIT);
    EXPECT_FALSE(stopped.output);
}

namespace {

struct PlanCase {
    const char* name;
    JobSettings settings;
};

JobSettings SameAsSource(bool copyFitting)
{
    JobSettings settings;
    settings.keepSourceSize = true;
    settings.copyFitting = copyFitting;
    return settings;
}

class PreviewPlan : public ::testing::TestWithParam<PlanCase> {};

}  // namespace

// What the preview says the job will do is what the job did: the streams it
// copied, the encoder's size and the sound's rate and channels (a 96 kHz
// source kept "same as source" becomes 48 kHz); the output size estimated
// from the source's facts with that plan is near the size written.
TEST_P(PreviewPlan, IsWhatTheJobDoes)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 2.0;
    spec.sampleRate = 96000;
    const std::string source = MakeFixture(dir.path(), spec);
    const JobSettings& settings = GetParam().settings;
    const OutputPreview preview = MakeOutputPreview(source, PreviewPoint{PreviewPoint::Kind::Fraction, 0.5}, settings);
    ASSERT_EQ(preview.failure.kind, FailureKind::None);
    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 2.0}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);

    EXPECT_EQ(preview.plan.video.copied.video, job.files[0].copied.video);
    EXPECT_EQ(preview.plan.video.copied.audio, job.files[0].copied.audio);
    const nlohmann::json probe = ProbeJson(output);
    const std::vector<nlohmann::json> video = StreamsOfType(probe, "video");
    const std::vector<nlohmann::json> audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1U);
    ASSERT_EQ(audio.size(), 1U);
    if (!preview.plan.video.copied.video) {
        EXPECT_EQ(video[0].value("width", 0), preview.plan.video.width);
        EXPECT_EQ(video[0].value("height", 0), preview.plan.video.height);
    }
    EXPECT_TRUE(preview.plan.audio.present);
    EXPECT_EQ(std::stoi(audio[0].value("sample_rate", "0")), preview.plan.audio.sampleRate);
    EXPECT_EQ(audio[0].value("channels", 0), preview.plan.audio.channels);
    EXPECT_GT(preview.plan.audio.bitRate, 0);

    EXPECT_NEAR(preview.plan.sourceSize.seconds, 2.0, 0.05);
    EXPECT_EQ(preview.plan.sourceSize.bytes, std::filesystem::file_size(source));
    EXPECT_GT(preview.plan.sourceSize.videoBitRate, 0);
    EXPECT_GT(preview.plan.sourceSize.audioBitRate, 0);
    const double estimate = static_cast<double>(EstimatePreviewOutputBytes(settings, preview.plan));
    const double written = static_cast<double>(std::filesystem::file_size(output));
    // The estimate (the check before a job's, with the preview's plan) is
    // near the file the job wrote.
    EXPECT_NEAR(estimate, written, written * 0.2);
}

INSTANTIATE_TEST_SUITE_P(Settings, PreviewPlan,
                         ::testing::Values(PlanCase{"SameAsSourceCopying", SameAsSource(true)},
                                           PlanCase{"SameAsSourceEncoded", SameAsSource(false)},
                                           PlanCase{"Smaller", SmallJobSettings()}),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

// Requests made one after another: the answers come newest last, each
// newer than the one before (or the point's after an early picture of the
// same request), and the last is the last request's picture.
TEST(PreviewRunner, NewerRequestsReplaceOlder)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 2.0;
    const std::string source = MakeFixture(dir.path(), spec);
    PreviewRunner runner;
    std::uint64_t last = 0;
    // Small room, so the pictures are made smaller to fit it.
    constexpr ShowBounds kRoom{160, 160};
    for (int step = 0; step <= 10; ++step) {
        last = runner.Request({source, PreviewPoint{PreviewPoint::Kind::Fraction, step / 10.0}, SmallJobSettings(),
                               kRoom.width, kRoom.height});
    }
    std::uint64_t seen = 0;
    bool seenEarly = false;
    std::optional<PreviewAnswer> answer;
    while (seen != last || seenEarly) {
        answer = runner.TakeAnswer();
        if (!answer) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        EXPECT_TRUE(answer->request > seen || (answer->request == seen && seenEarly && !answer->early));
        seen = answer->request;
        seenEarly = answer->early;
    }
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->failure.kind, FailureKind::None);
    EXPECT_NEAR(answer->seconds, 1.96, 0.001) << "the last picture, for 100 %";
    // The pictures come ready to show: the output at its shown size, the
    // source within the room, each packed RGB.
    const PlannedVideo& video = answer->plan.video;
    const ShowBounds shown = ShownSize(video.width, video.height, video.sampleAspect, kRoom);
    EXPECT_EQ(answer->output.width, shown.width);
    EXPECT_EQ(answer->output.height, shown.height);
    EXPECT_LT(shown.width, video.width);
    for (const RgbPicture* picture : {&answer->output, &answer->source}) {
        EXPECT_LE(picture->width, kRoom.width);
        EXPECT_LE(picture->height, kRoom.height);
        EXPECT_EQ(picture->pixels.size(), static_cast<std::size_t>(picture->width * picture->height * 3));
    }
}
