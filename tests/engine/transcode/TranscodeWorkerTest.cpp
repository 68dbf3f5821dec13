// SPDX-License-Identifier: GPL-2.0-or-later
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/job/TranscodeRunner.h"
#include "engine/transcode/TranscodeSetup.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Hands the probed stream's JSON to StreamSeconds; the tests compare the result with the fixtures'
// lengths in seconds.
double Seconds(const nlohmann::json& stream)
{
    return StreamSeconds(stream);
}

// One grey 8-bit picture of the output's first frame.
std::string FirstLumaPicture(const std::string& path)
{
    // With rawvideo and gray, standard output carries one byte per pixel, row after row. A 320x240
    // frame therefore gives 76800 bytes, which OddSourceSizeIsPaddedBelow checks before reading
    // any row.
    return RunCommand(
               {"ffmpeg", "-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
        .output;
}

// Averages the bytes of one row, stored at row*width to row*width+width-1. Nothing checks bounds,
// so picture must hold at least (row+1)*width bytes. For example, row 239 at width 320 reads bytes
// 76480 to 76799.
double RowMean(const std::string& picture, int width, int row)
{
    double sum = 0.0;
    for (int x = 0; x < width; ++x) {
        // The cast to unsigned char keeps bytes above 127 from counting as negative where char is
        // signed.
        sum += static_cast<unsigned char>(picture[static_cast<std::size_t>(row * width + x)]);
    }
    return sum / width;
}

}  // namespace

// The middle file exists but is not media. It must fail on its own while the files before and
// after it still convert.
TEST(TranscodeWorker, UnreadableSecondFileFailsAndTheJobGoesOn)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "a.mp4";
    const std::string first = MakeFixture(dir.path(), spec);
    spec.name = "c.mp4";
    const std::string third = MakeFixture(dir.path(), spec);
    const std::string broken = dir.file("b.mp4");
    // The shell writes a line of text, so b.mp4 is a readable file that no demuxer accepts. That
    // is the CannotOpen case checked below.
    RunCommand({"sh", "-c", "echo not a video > '" + broken + "'"});

    const JobSnapshot job = RunJob({{first, dir.file("a-out.mp4"), 1.0},
                                    {broken, dir.file("b-out.mp4"), 1.0},
                                    {third, dir.file("c-out.mp4"), 1.0}});
    EXPECT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_EQ(job.files[1].status, FileStatus::Failed);
    EXPECT_EQ(job.files[1].failure.kind, FailureKind::CannotOpen);
    EXPECT_EQ(job.files[2].status, FileStatus::Converted);
    // After the last of the three files, currentIndex is one past the end, here 3.
    EXPECT_EQ(job.currentIndex, 3);
    // A file that failed to open leaves no output behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("b-out.mp4")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("c-out.mp4")));
}

// The second input comes through a pipe, so the worker is certainly inside
// it when the stop arrives.
TEST(TranscodeWorker, StopDuringSecondFileFinishesItAndEnds)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "a.mp4";
    spec.seconds = 0.5;
    const std::string first = MakeFixture(dir.path(), spec);
    spec.name = "b.ts";
    spec.seconds = 20.0;  // long enough to be stopped well inside
    const std::string second = MakeFixture(dir.path(), spec);

    TranscodeRunner runner;
    runner.Start(TestJob({{first, dir.file("a-out.mp4"), 0.5},
                          {second, dir.file("b-out.mp4"), 20.0},
                          {first, dir.file("c-out.mp4"), 0.5}}));
    // Until the second file is under way (or the job ended, which the
    // statuses below then show).
    for (JobSnapshot now = runner.Snapshot();
         !(now.currentIndex == 1 && now.percent > 0) && !runner.WaitFor(std::chrono::milliseconds(1));
         now = runner.Snapshot()) {
    }
    // The loop above polls every millisecond until the second file shows progress, or until
    // WaitFor reports that the job ended. The stop therefore lands inside b.ts whenever the job is
    // still running.
    runner.RequestStop();
    // Waiting before the final Snapshot makes the statuses read below the finished ones.
    runner.Wait();
    const JobSnapshot job = runner.Snapshot();

    // The stop is seen again at the top of the third file, which is not opened.
    EXPECT_EQ(job.currentIndex, 2);
    EXPECT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_EQ(job.files[1].status, FileStatus::Stopped);
    EXPECT_EQ(job.files[2].status, FileStatus::Pending);
    // The third file was never opened, so no output exists for it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("c-out.mp4")));
    // The stopped file was finished as an ordinary MP4 under a name that
    // says it is partial: readable to its end.
    EXPECT_EQ(job.files[1].outPath, dir.file("b-out.partial.mp4"));
    // The stopped file is written only under the partial name, never under the name it was given.
    EXPECT_FALSE(std::filesystem::exists(dir.file("b-out.mp4")));
    const nlohmann::json partial = ProbeJson(job.files[1].outPath, true);
    const auto video = StreamsOfType(partial, "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_GT(CountedFrames(video[0]), 0);
    // Less than 15 of the source's 20 seconds shows the output really was cut short.
    EXPECT_LT(Seconds(video[0]), 15.0);
    // How far it got, for its row: more than nothing, less than the whole.
    EXPECT_GT(job.files[1].stoppedPercent, 0);
    EXPECT_LT(job.files[1].stoppedPercent, 100);
    // A file that converted normally keeps stoppedPercent at 0.
    EXPECT_EQ(job.files[0].stoppedPercent, 0);
}

namespace {

// One frame-rate case. The name becomes the test's suffix through the naming lambda below, so it
// must be a valid test name.
struct RateCase {
    std::string name;  // the test's name
    // Passed to the fixture as text, so fractions such as "30000/1001" are possible.
    std::string sourceRate;
    double outRate = 0.0;  // 0: same as source
    // The exact rate the output should have. It can differ from the requested outRate, for example
    // 23.975 requested and 24000/1001 expected.
    double outFps = 0.0;
};

class FrameRates : public ::testing::TestWithParam<RateCase> {};

}  // namespace

// Frames are placed on the output grid by their timestamps: whatever the two
// rates, the output lasts as long as the source and its video and audio agree.
TEST_P(FrameRates, KeepLengthAndSync)
{
    const RateCase& c = GetParam();
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.rate = c.sourceRate;
    const std::string source = MakeFixture(dir.path(), spec);
    const std::string out = dir.file("out.mp4");
    JobSettings settings = SmallJobSettings();
    settings.outFrameRate = c.outRate;
    const JobSnapshot job = RunJob({{source, out, 1.0}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);

    const nlohmann::json probe = ProbeJson(out, true);
    const auto video = StreamsOfType(probe, "video");
    const auto audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    // One output frame's duration is the tolerance for every length check. At 25 fps that is 0.04
    // s; at 8 fps it is 0.125 s.
    const double frame = 1.0 / c.outFps;
    // A one-second source should give about outFps frames, for example lround(29.97...) = 30 or
    // lround(23.976...) = 24, give or take one.
    EXPECT_NEAR(CountedFrames(video[0]), std::lround(c.outFps * 1.0), 1);
    EXPECT_NEAR(Seconds(video[0]), 1.0, frame);
    EXPECT_NEAR(Seconds(audio[0]), 1.0, frame);
    EXPECT_NEAR(Seconds(video[0]), Seconds(audio[0]), frame);
    // An outRate of 0 keeps the source rate. Only From25ToSame takes this branch, and it expects
    // exactly 25 frames.
    if (c.outRate == 0.0) {
        // Same rate: every source frame arrives, the encoder's last included.
        EXPECT_EQ(CountedFrames(video[0]), 25);
    }
}

// There are thirteen cases, covering dropping, doubling, NTSC-to-PAL and fractional targets. The
// lambda names each instance by its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Worker, FrameRates,
    ::testing::Values(RateCase{"From50To25", "50", 25.0, 25.0}, RateCase{"From25To50", "25", 50.0, 50.0},
                      RateCase{"FromNtscTo25", "30000/1001", 25.0, 25.0}, RateCase{"From25ToSame", "25", 0.0, 25.0},
                      RateCase{"From25To8", "25", 8.0, 8.0}, RateCase{"From25To10", "25", 10.0, 10.0},
                      RateCase{"From25To15", "25", 15.0, 15.0}, RateCase{"From25To20", "25", 20.0, 20.0},
                      RateCase{"From25ToFilm", "25", 23.975, 24000.0 / 1001.0},
                      RateCase{"From25To24", "25", 24.0, 24.0}, RateCase{"From25ToNtsc", "25", 29.97, 30000.0 / 1001.0},
                      RateCase{"From25To30", "25", 30.0, 30.0}, RateCase{"From25To60", "25", 60.0, 60.0}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

// A 319x239 source must come out 320x240. The added line and column are at the bottom and right,
// so the image is not shifted or stretched.
TEST(TranscodeWorker, OddSourceSizeIsPaddedBelow)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "odd.mkv";
    spec.width = 319;
    spec.height = 239;
    spec.audioCodec = "";
    // The test source only makes even sizes; 4:2:0 cannot hold an odd one.
    spec.outputArgs = {"-vf", "scale=319:239", "-pix_fmt", "yuv444p"};
    const std::string source = MakeFixture(dir.path(), spec);
    JobSettings settings = SmallJobSettings();
    // Zero output sizes with keepSourceSize make the source's own size the target. The rounding up
    // to even seen below then comes from the worker, not from the settings.
    settings.outWidth = 0;
    settings.outHeight = 0;
    settings.keepSourceSize = true;
    const JobSnapshot job = RunJob({{source, dir.file("odd.mp4"), 1.0}}, settings);
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);

    const auto video = StreamsOfType(ProbeJson(dir.file("odd.mp4")), "video");
    ASSERT_EQ(video.size(), 1u);
    // Both odd dimensions grow by one, 319 to 320 and 239 to 240.
    EXPECT_EQ(video[0].value("width", 0), 320);
    EXPECT_EQ(video[0].value("height", 0), 240);
    const std::string picture = FirstLumaPicture(dir.file("odd.mp4"));
    ASSERT_EQ(picture.size(), 320u * 240u);
    // The threshold of 24 sits just above the luma of black in limited-range video, 16, so the
    // padded last row must be black.
    EXPECT_GT(RowMean(picture, 320, 0), 40.0);    // the picture starts at the top
    EXPECT_LT(RowMean(picture, 320, 239), 24.0);  // the last rows are black
}

// The cases show the settings' output audio is 44100 Hz stereo. Only a source already in that
// format skips the resampler; a different rate (48000) or layout (mono) needs one.
TEST(TranscodeWorker, ResamplerOnlyWhenTheAudioDiffers)
{
    TempDir dir;
    struct Case {
        int sampleRate;
        std::string layout;
        bool resampled;
    };
    const Case cases[] = {{48000, "stereo", true}, {44100, "stereo", false}, {44100, "mono", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sampleRate) + " " + c.layout);
        FixtureSpec spec;
        spec.name = "a" + std::to_string(c.sampleRate) + c.layout + ".mp4";
        spec.sampleRate = c.sampleRate;
        spec.channelLayout = c.layout;
        spec.seconds = 0.5;
        const std::string source = MakeFixture(dir.path(), spec);
        JobSettings settings = SmallJobSettings();
        settings.copyFitting = false;  // the encoder's own format is what is tested
        const TranscodeJob job = TestJob({{source, dir.file("out-" + spec.name), 0.5}}, settings);
        TranscodeFile file;
        FileResult result;
        // This calls setup directly, without running a job. It passes no copied streams and a
        // default stop_token, so setup cannot be stopped.
        ASSERT_EQ(
            SetUpTranscodeFile(job.files[0], job.settings, job.hooks, CopiedStreams{}, std::stop_token{}, file, result),
            SetupOutcome::Ready);
        ASSERT_TRUE(file.audio.has_value());
        EXPECT_EQ(file.audio->resampling(), c.resampled);
    }
}

// A 5.1 source must come out with two channels at 44100 Hz and keep its one-second length to
// within one AAC-sized margin of 0.04 s.
TEST(TranscodeWorker, SurroundBecomesStereo)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "surround.mkv";
    spec.channelLayout = "5.1";
    const std::string source = MakeFixture(dir.path(), spec);
    const JobSnapshot job = RunJob({{source, dir.file("stereo.mp4"), 1.0}});
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    const auto audio = StreamsOfType(ProbeJson(dir.file("stereo.mp4")), "audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].value("channels", 0), 2);
    EXPECT_EQ(audio[0].value("sample_rate", ""), "44100");
    EXPECT_NEAR(Seconds(audio[0]), 1.0, 0.04);
}

// Sound kept as the source has it: its sample rate where AAC carries it,
// 48 kHz for one beyond, in stereo.
TEST(TranscodeWorker, SameAsSourceSoundKeepsTheRateAacCarries)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* codec;
        int sampleRate;
        const char* layout;
        const char* expected;
    };
    const Case cases[] = {
        {"a32.mp4", "aac", 32000, "mono", "32000"},
        {"a96.mkv", "pcm_s16le", 96000, "stereo", "48000"},
    };
    // Zero sample rate and bit rate ask for the sound as the source has it, and copyFitting is
    // off, so the audio is always re-encoded.
    JobSettings settings = SmallJobSettings();
    settings.sampleRate = 0;
    settings.audioBitRate = 0;
    settings.copyFitting = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureSpec spec;
        spec.name = c.name;
        spec.audioCodec = c.codec;
        spec.sampleRate = c.sampleRate;
        spec.channelLayout = c.layout;
        spec.seconds = 0.5;
        const std::string source = MakeFixture(dir.path(), spec);
        // The name already carries its own extension, so the output is, for example,
        // out-a32.mp4.mp4.
        const std::string out = dir.file(std::string("out-") + c.name + ".mp4");
        const JobSnapshot job = RunJob({{source, out, 0.5}}, settings);
        ASSERT_EQ(job.files[0].status, FileStatus::Converted);
        const auto audio = StreamsOfType(ProbeJson(out), "audio");
        ASSERT_EQ(audio.size(), 1u);
        // 32000 Hz passes through unchanged, while 96000 Hz comes out at 48000 Hz. Mono still
        // comes out as stereo, as the channel check shows.
        EXPECT_EQ(audio[0].value("sample_rate", ""), c.expected);
        EXPECT_EQ(audio[0].value("channels", 0), 2);
        EXPECT_NEAR(Seconds(audio[0]), 0.5, 0.04);
    }
}

// The source's streams are audio, audio, video. Only the first audio and the video are converted.
TEST(TranscodeWorker, AudioAudioVideoConvertsTheFirstAudioAndTheVideo)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "aav.mkv";
    spec.audioStreams = 2;
    spec.audioFirst = true;
    const std::string source = MakeFixture(dir.path(), spec);

    {
        TranscodeFile file;
        FileResult result;
        const TranscodeJob job = TestJob({{source, dir.file("aav-setup.mp4"), 1.0}});
        ASSERT_EQ(
            SetUpTranscodeFile(job.files[0], job.settings, job.hooks, CopiedStreams{}, std::stop_token{}, file, result),
            SetupOutcome::Ready);
        // Only the converted streams get paths and output streams, in the
        // source's order.
        ASSERT_TRUE(file.video.has_value());
        ASSERT_TRUE(file.audio.has_value());
        // The muxer gets two streams; the second audio has none.
        EXPECT_EQ(file.muxer.streamCount(), 2u);
        EXPECT_EQ(file.audio->outIndex(), 0);
        // Output indices follow the source's order, audio before video.
        EXPECT_EQ(file.video->outIndex(), 1);
        EXPECT_EQ(file.input.audioIndex(), 0);
        // The input keeps source indices 0 and 2, so source stream 1, the second audio, is
        // skipped.
        EXPECT_EQ(file.input.videoIndex(), 2);
    }

    // After the setup check, a full run confirms the same choice holds in the written file.
    const JobSnapshot job = RunJob({{source, dir.file("aav.mp4"), 1.0}});
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    const nlohmann::json probe = ProbeJson(dir.file("aav.mp4"), true);
    const auto video = StreamsOfType(probe, "video");
    const auto audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(CountedFrames(video[0]), 25, 1);
    EXPECT_NEAR(Seconds(audio[0]), 1.0, 0.04);
}
