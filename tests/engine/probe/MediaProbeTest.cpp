// SPDX-License-Identifier: GPL-2.0-or-later
#include <fstream>

#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "engine/probe/MediaProbe.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

// Each test gets its own TempDir, and every Probe call overwrites facts with that call's result.
// The refusal tests rely on this so a file's missing facts show as zero rather than an earlier
// file's values.
class MediaProbe : public ::testing::Test {
protected:
    // Probes the file, keeping its facts for the checks.
    ProbeOutcome Probe(const std::string& path)
    {
        const ProbeResult result = ProbeMedia(path);
        // The facts are stored before the outcome is returned, so a test can assert on the outcome
        // and then read the facts from the same probe.
        facts = result.facts;
        return result.outcome;
    }

    // The two files the probe refuses: a song (no video) and a text file
    // named as an MP4 (no media at all).
    std::string MakeAudioOnly()
    {
        // An empty video codec gives a fixture with sound only, which the tests expect the probe
        // to answer with NoVideo.
        FixtureSpec audioOnly;
        audioOnly.name = "song.m4a";
        audioOnly.videoCodec = "";
        return MakeFixture(dir.path(), audioOnly);
    }
    std::string MakeTextFile()
    {
        // The temporary ofstream is flushed and closed at the end of the statement, so the whole
        // text is on disk before the path is returned.
        const std::string text = dir.file("notes.mp4");
        std::ofstream(text) << "this is not a video\n";
        return text;
    }

    TempDir dir;
    MediaFacts facts;
};

TEST_F(MediaProbe, ReadsH264AacMp4)
{
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.width = 352;
    spec.height = 288;
    spec.seconds = 2.0;
    const std::string path = MakeFixture(dir.path(), spec);
    // ffprobe's JSON is the reference for the rates and duration; at(0) throws if the fixture has
    // no video stream.
    const nlohmann::json probe = ProbeJson(path);
    const nlohmann::json video = StreamsOfType(probe, "video").at(0);

    ASSERT_EQ(Probe(path), ProbeOutcome::Usable);
    EXPECT_EQ(facts.width, 352);
    EXPECT_EQ(facts.height, 288);
    EXPECT_EQ(facts.frameRateNum, 25);
    EXPECT_EQ(facts.frameRateDen, 1);
    // ffprobe reports bit_rate as a string, hence stoi. When the stream has its own rate,
    // videoStreamBitRate must equal videoBitRate.
    EXPECT_EQ(facts.videoBitRate, std::stoi(video.at("bit_rate").get<std::string>()));
    EXPECT_EQ(facts.videoStreamBitRate, facts.videoBitRate);
    EXPECT_TRUE(facts.hasAudio);
    EXPECT_EQ(facts.audioBitRate, std::stoi(StreamsOfType(probe, "audio").at(0).at("bit_rate").get<std::string>()));
    EXPECT_EQ(facts.videoProfile, 100);
    // ffprobe gives the duration in seconds as text; times 1e6 it becomes microseconds, e.g.
    // "2.000000" gives 2000000. A 1000 µs margin absorbs the rounding of that text.
    EXPECT_NEAR(static_cast<double>(facts.durationUs), std::stod(probe["format"]["duration"].get<std::string>()) * 1e6,
                1000.0);
}

TEST_F(MediaProbe, ReadsMpeg4Mp3Avi)
{
    FixtureSpec spec;
    spec.name = "clip.avi";
    spec.videoCodec = "mpeg4";
    spec.audioCodec = "libmp3lame";
    // The rate "15" must come back as exactly 15/1, not a reduced or rounded value.
    spec.rate = "15";
    const std::string path = MakeFixture(dir.path(), spec);
    ASSERT_EQ(Probe(path), ProbeOutcome::Usable);
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 240);
    EXPECT_EQ(facts.frameRateNum, 15);
    EXPECT_EQ(facts.frameRateDen, 1);
    EXPECT_GT(facts.videoBitRate, 0);
    // This is a lower bound of 0.9 s, so the check does not depend on the fixture's exact length.
    EXPECT_GT(facts.durationUs, 900000);
}

TEST_F(MediaProbe, KeepsNtscRateAsFraction)
{
    FixtureSpec spec;
    spec.name = "ntsc.mp4";
    // 30000/1001 must be kept as that fraction, not turned into 29.97. The cleared audio codec
    // gives no sound, so the audio rate must read 0.
    spec.rate = "30000/1001";
    spec.audioCodec.clear();
    const std::string path = MakeFixture(dir.path(), spec);
    ASSERT_EQ(Probe(path), ProbeOutcome::Usable);
    EXPECT_EQ(facts.frameRateNum, 30000);
    EXPECT_EQ(facts.frameRateDen, 1001);
    EXPECT_FALSE(facts.hasAudio);
    EXPECT_EQ(facts.audioBitRate, 0);
}

TEST_F(MediaProbe, StreamWithoutBitRateTakesTheContainers)
{
    FixtureSpec spec;
    spec.name = "clip.mkv";
    const std::string path = MakeFixture(dir.path(), spec);
    const nlohmann::json probe = ProbeJson(path);
    // This confirms the premise: the Matroska video stream carries no bit_rate of its own, so the
    // probe must fall back to the container's rate.
    ASSERT_FALSE(StreamsOfType(probe, "video").at(0).contains("bit_rate"));
    ASSERT_EQ(Probe(path), ProbeOutcome::Usable);
    EXPECT_EQ(facts.videoBitRate, std::stoi(probe["format"]["bit_rate"].get<std::string>()));
    // The size estimate is not told the container's rate as the video's:
    // it holds the sound too.
    EXPECT_EQ(facts.videoStreamBitRate, 0);
}

TEST_F(MediaProbe, RefusesFilesWithoutVideoAndShowsNoOldFacts)
{
    const std::string song = MakeAudioOnly();
    const std::string text = MakeTextFile();

    // Facts of an earlier file never stay behind in a file that lacks them.
    EXPECT_EQ(Probe(song), ProbeOutcome::NoVideo);
    EXPECT_EQ(facts.width, 0);
    EXPECT_EQ(facts.height, 0);
    EXPECT_EQ(facts.frameRateNum, 0);
    EXPECT_EQ(facts.videoProfile, 0);
    EXPECT_GT(facts.durationUs, 0);  // the audio stream still gave the duration

    EXPECT_EQ(Probe(text), ProbeOutcome::CannotOpen);
    EXPECT_EQ(facts.durationUs, kUnknownDurationUs);
    EXPECT_EQ(facts.width, 0);
    EXPECT_EQ(facts.videoBitRate, 0);
    // A path that does not exist is refused the same way as a file that is no media.
    EXPECT_EQ(Probe(dir.file("missing.mp4")), ProbeOutcome::CannotOpen);
}

// Each refusal keeps why: no video, or the FFmpeg error that stopped the
// open (a missing file, a file that is no media).
TEST_F(MediaProbe, RefusalsKeepTheirReason)
{
    const std::string song = MakeAudioOnly();
    const std::string text = MakeTextFile();
    FixtureSpec spec;
    spec.name = "clip.mp4";
    const std::string clip = MakeFixture(dir.path(), spec);

    struct Case {
        std::string path;
        ProbeOutcome outcome;
        int error;
    };
    // The error is 0 whenever the open succeeded, even for NoVideo. For the text file it is
    // AVERROR_INVALIDDATA, and for the missing file it is AVERROR(ENOENT), FFmpeg's negated errno.
    const Case cases[] = {
        {clip, ProbeOutcome::Usable, 0},
        {song, ProbeOutcome::NoVideo, 0},
        {text, ProbeOutcome::CannotOpen, AVERROR_INVALIDDATA},
        {dir.file("missing.mp4"), ProbeOutcome::CannotOpen, AVERROR(ENOENT)},
    };
    for (const Case& c : cases) {
        const ProbeResult result = ProbeMedia(c.path);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
}

// Cover art is marked as an attached picture: a song with one is no video,
// however many streams it has.
TEST_F(MediaProbe, CoverPictureIsNotVideo)
{
    FixtureSpec cover;
    cover.name = "cover.jpg";
    cover.width = 200;
    cover.height = 200;
    cover.videoCodec = "mjpeg";
    cover.audioCodec = "";
    // -frames:v 1 with -update 1 writes a single JPEG image, not a numbered sequence.
    cover.outputArgs = {"-frames:v", "1", "-update", "1"};
    const std::string picture = MakeFixture(dir.path(), cover);

    const std::string mp3 = dir.file("song.mp3");
    // This builds an MP3 with one sine audio stream plus the JPEG copied in and marked
    // attached_pic.
    ASSERT_EQ(
        RunCommand(
            {"ffmpeg",          "-nostdin", "-loglevel", "error",          "-y",           "-f",   "lavfi", "-i",
             "sine=duration=1", "-i",       picture,     "-map",           "0:a",          "-map", "1:v",   "-c:a",
             "libmp3lame",      "-c:v",     "copy",      "-disposition:v", "attached_pic", mp3})
            .exitCode,
        0);
    const std::string m4a = dir.file("two.mp4");
    // Two audio streams and the picture give a file whose only video-typed stream is cover art.
    ASSERT_EQ(RunCommand({"ffmpeg",
                          "-nostdin",
                          "-loglevel",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=duration=1",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=660:duration=1",
                          "-i",
                          picture,
                          "-map",
                          "0:a",
                          "-map",
                          "1:a",
                          "-map",
                          "2:v",
                          "-c:a",
                          "aac",
                          "-c:v",
                          "copy",
                          "-disposition:v",
                          "attached_pic",
                          m4a})
                  .exitCode,
              0);
    // Three streams confirm that the picture is counted as a stream, yet the loop below still
    // expects NoVideo.
    ASSERT_EQ(ProbeJson(m4a)["streams"].size(), 3u);
    for (const std::string& path : {mp3, m4a}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Probe(path), ProbeOutcome::NoVideo);
        EXPECT_EQ(facts.width, 0);
        EXPECT_GT(facts.durationUs, 0);
    }
}

// A colon in a relative name is part of the name, not a protocol.
TEST_F(MediaProbe, NameWithAColonIsALocalFile)
{
    FixtureSpec spec;
    spec.name = "clip:1.mp4";
    MakeFixture(dir.path(), spec);
    // chdir changes the whole process's working directory and stays in effect after this test; the
    // relative name is resolved against it.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(Probe("clip:1.mp4"), ProbeOutcome::Usable);
    EXPECT_EQ(facts.width, 320);
}

TEST_F(MediaProbe, RawStreamWithoutDurationLeavesNoPtsValue)
{
    FixtureSpec spec;
    spec.name = "raw.h264";
    spec.audioCodec = "";
    const std::string path = MakeFixture(dir.path(), spec);
    // The preset value of 5 proves that Probe writes kUnknownDurationUs itself rather than leaving
    // whatever facts held before.
    facts.durationUs = 5;
    ASSERT_EQ(Probe(path), ProbeOutcome::Usable);
    EXPECT_EQ(facts.durationUs, kUnknownDurationUs);
    EXPECT_EQ(facts.width, 320);
}

// What a viewer sees decides the size: a phone's portrait clip stored on its
// side shows upright. Pipes and encrypted video are refused with their reason.
TEST_F(MediaProbe, ShowsTheUprightSizeAndRefusesWhatCannotConvert)
{
    FixtureSpec spec;
    spec.name = "stored.mp4";
    spec.width = 320;
    spec.height = 180;
    spec.seconds = 0.4;
    const std::string stored = MakeFixture(dir.path(), spec);
    // The stream is remuxed without re-encoding, adding only rotate=90, so the stored pictures
    // stay 320x180.
    ASSERT_EQ(RunCommand({"ffmpeg", "-v", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90",
                          dir.file("turned.mp4")})
                  .exitCode,
              0);
    EXPECT_EQ(Probe(dir.file("turned.mp4")), ProbeOutcome::Usable);
    // With the quarter turn, width and height are swapped: 320x180 becomes 180x320.
    EXPECT_EQ(facts.width, 180);
    EXPECT_EQ(facts.height, 320);

    spec.name = "encrypted.mp4";
    // The fixture is written with CENC AES-CTR encryption, which the probe must report as
    // CopyProtected rather than as an open failure.
    spec.outputArgs = {"-encryption_scheme", "cenc-aes-ctr",
                       "-encryption_key",    "76a6c65c5ea762046bd749a2e632ccbb",
                       "-encryption_kid",    "a7e61c373e219033c21091fa607bf3b8"};
    EXPECT_EQ(Probe(MakeFixture(dir.path(), spec)), ProbeOutcome::CopyProtected);

    // mkfifo makes a named pipe. Both the pipe and the directory itself are expected to be refused
    // as NotAFile.
    ASSERT_EQ(mkfifo(dir.file("pipe.mp4").c_str(), 0600), 0);
    EXPECT_EQ(Probe(dir.file("pipe.mp4")), ProbeOutcome::NotAFile);
    EXPECT_EQ(Probe(dir.path()), ProbeOutcome::NotAFile);
}
