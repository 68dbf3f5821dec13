/*
 * ProbeMediaFile is run against media files made in a temporary folder, and the size, frame rate,
 * bit rate, profile and duration it writes into the AVConvertContext are checked. Expected values
 * come from the fixture spec or from ProbeJson's reading of the same file. FillSentinels marks the
 * fields beforehand so a test can tell which ones the probe overwrote. Probe sets probe_path,
 * which ProbeMediaFile reads, before each call.
 */
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "MediaProbe.h"
#include "TempDir.h"

namespace {

// Marks every output field so a test can see which ones the probe wrote.
void FillSentinels(AVConvertContext& context)
{
    // -77 is a marker value only: any field still holding it was not written by the probe.
    context.duration_us = -77;
    context.video_profile = -77;
    context.video_bit_rate = -77;
    context.src_width = -77;
    context.src_height = -77;
    context.src_frame_rate_num = -77;
    context.src_frame_rate_den = -77;
}

int Probe(AVConvertContext& context, const std::string& path)
{
    // ProbeMediaFile takes its file from probe_path, so it must be set before the call.
    context.probe_path = path;
    return ProbeMediaFile(context);
}

} // namespace

// Each test gets a fresh temporary folder and a fresh context.
class MediaProbeTest : public ::testing::Test {
protected:
    TempDir dir;
    AVConvertContext context;
};

TEST_F(MediaProbeTest, ReadsH264AacMp4)
{
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.width = 352;
    spec.height = 288;
    spec.seconds = 2.0;
    const std::string path = MakeFixture(dir.path(), spec);
    const nlohmann::json probe = ProbeJson(path);
    const nlohmann::json video = StreamsOfType(probe, "video").at(0);

    ASSERT_EQ(Probe(context, path), 0);
    EXPECT_EQ(context.src_width, 352);
    EXPECT_EQ(context.src_height, 288);
    EXPECT_EQ(context.src_frame_rate_num, 25);
    EXPECT_EQ(context.src_frame_rate_den, 1);
    // The JSON holds the bit rate as a string, so it is parsed before comparing.
    EXPECT_EQ(context.video_bit_rate, std::stoi(video.at("bit_rate").get<std::string>()));
    EXPECT_EQ(context.video_profile, 100);
    // The JSON duration is in seconds; times 1e6 gives microseconds, and the probe must agree
    // within 1000 µs.
    EXPECT_NEAR(static_cast<double>(context.duration_us), std::stod(probe["format"]["duration"].get<std::string>()) * 1e6, 1000.0);
}

TEST_F(MediaProbeTest, ReadsMpeg4Mp3Avi)
{
    FixtureSpec spec;
    spec.name = "clip.avi";
    spec.videoCodec = "mpeg4";
    spec.audioCodec = "libmp3lame";
    spec.rate = "15";
    const std::string path = MakeFixture(dir.path(), spec);
    ASSERT_EQ(Probe(context, path), 0);
    EXPECT_EQ(context.src_width, 320);
    EXPECT_EQ(context.src_height, 240);
    EXPECT_EQ(context.src_frame_rate_num, 15);
    EXPECT_EQ(context.src_frame_rate_den, 1);
    EXPECT_GT(context.video_bit_rate, 0);
    EXPECT_GT(context.duration_us, 900000);
}

TEST_F(MediaProbeTest, KeepsNtscRateAsFraction)
{
    FixtureSpec spec;
    spec.name = "ntsc.mp4";
    spec.rate = "30000/1001";
    const std::string path = MakeFixture(dir.path(), spec);
    ASSERT_EQ(Probe(context, path), 0);
    EXPECT_EQ(context.src_frame_rate_num, 30000);
    EXPECT_EQ(context.src_frame_rate_den, 1001);
}

TEST_F(MediaProbeTest, StreamWithoutBitRateTakesTheContainers)
{
    FixtureSpec spec;
    spec.name = "clip.mkv";
    const std::string path = MakeFixture(dir.path(), spec);
    const nlohmann::json probe = ProbeJson(path);
    // Confirms that the stream really lacks a bit rate, so the test does exercise the fallback to
    // the container's rate.
    ASSERT_FALSE(StreamsOfType(probe, "video").at(0).contains("bit_rate"));
    ASSERT_EQ(Probe(context, path), 0);
    EXPECT_EQ(context.video_bit_rate, std::stoi(probe["format"]["bit_rate"].get<std::string>()));
}

TEST_F(MediaProbeTest, RefusesFilesWithoutVideoAndShowsNoOldFacts)
{
    FixtureSpec audioOnly;
    audioOnly.name = "song.m4a";
    audioOnly.videoCodec = "";
    const std::string song = MakeFixture(dir.path(), audioOnly);
    const std::string text = dir.file("notes.mp4");
    std::ofstream(text) << "this is not a video\n";

    // Facts of an earlier file never stay behind in a file that lacks them.
    FillSentinels(context);
    // Every video field returns to 0 instead of keeping -77, while the duration is still positive.
    EXPECT_EQ(Probe(context, song), kProbeNotUsable);
    EXPECT_EQ(context.src_width, 0);
    EXPECT_EQ(context.src_height, 0);
    EXPECT_EQ(context.src_frame_rate_num, 0);
    EXPECT_EQ(context.video_profile, 0);
    EXPECT_GT(context.duration_us, 0);  // the audio stream still gave the duration

    FillSentinels(context);
    EXPECT_EQ(Probe(context, text), kProbeNotUsable);
    // A text file yields AV_NOPTS_VALUE for the duration and zeros elsewhere.
    EXPECT_EQ(context.duration_us, AV_NOPTS_VALUE);
    EXPECT_EQ(context.src_width, 0);
    EXPECT_EQ(context.video_bit_rate, 0);
    EXPECT_EQ(Probe(context, dir.file("missing.mp4")), kProbeNotUsable);
}

// Cover art is marked as an attached picture: a song with one is no video,
// however many streams it has.
TEST_F(MediaProbeTest, CoverPictureIsNotVideo)
{
    FixtureSpec cover;
    cover.name = "cover.jpg";
    cover.width = 200;
    cover.height = 200;
    cover.videoCodec = "mjpeg";
    cover.audioCodec = "";
    // Writes a single frame as one image file, used as the cover picture below.
    cover.outputArgs = {"-frames:v", "1", "-update", "1"};
    const std::string picture = MakeFixture(dir.path(), cover);

    const std::string mp3 = dir.file("song.mp3");
    ASSERT_EQ(RunCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          "sine=duration=1", "-i", picture, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame",
                          "-c:v", "copy", "-disposition:v", "attached_pic", mp3})
                  .exitCode,
              0);
    const std::string m4a = dir.file("two.mp4");
    ASSERT_EQ(RunCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          "sine=duration=1", "-f", "lavfi", "-i", "sine=frequency=660:duration=1", "-i", picture,
                          "-map", "0:a", "-map", "1:a", "-map", "2:v", "-c:a", "aac", "-c:v", "copy",
                          "-disposition:v", "attached_pic", m4a})
                  .exitCode,
              0);
    // Confirms that the file really has three streams: two audio and the picture.
    ASSERT_EQ(ProbeJson(m4a)["streams"].size(), 3u);
    for (const std::string& path : {mp3, m4a}) {
        SCOPED_TRACE(path);
        FillSentinels(context);
        EXPECT_EQ(Probe(context, path), kProbeNotUsable);
        EXPECT_EQ(context.src_width, 0);
        EXPECT_GT(context.duration_us, 0);
    }
}

// A colon in a relative name is part of the name, not a protocol.
TEST_F(MediaProbeTest, NameWithAColonIsALocalFile)
{
    FixtureSpec spec;
    spec.name = "clip:1.mp4";
    MakeFixture(dir.path(), spec);
    // Moves the whole process into the folder so the relative name resolves there. The change
    // lasts beyond this test.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(Probe(context, "clip:1.mp4"), 0);
    EXPECT_EQ(context.src_width, 320);
}

TEST_F(MediaProbeTest, RawStreamWithoutDurationLeavesNoPtsValue)
{
    FixtureSpec spec;
    spec.name = "raw.h264";
    spec.audioCodec = "";
    const std::string path = MakeFixture(dir.path(), spec);
    // A value other than AV_NOPTS_VALUE is set first, so the check shows that the probe overwrote
    // it.
    context.duration_us = 5;
    ASSERT_EQ(Probe(context, path), 0);
    EXPECT_EQ(context.duration_us, AV_NOPTS_VALUE);
    EXPECT_EQ(context.src_width, 320);
}
