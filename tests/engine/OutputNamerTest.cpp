/*
 * Tests OutputNamer, which maps a source path to an .mp4 path in one output folder and steps past
 * names that exist or were already handed out in the same job. It also tests FillJob, which copies
 * a job's files and settings into an AVConvertContext and resets its run state.
 */
#include <set>

#include <gtest/gtest.h>

#include "AVConvertContext.h"
#include "JobFiller.h"
#include "OutputNamer.h"

TEST(OutputNamer, SkipsExistingAndAlreadyGivenNames)
{
    const std::set<std::string> existing = {"/out/x.mp4", "/out/x(0).mp4"};
    // The lambda answers whether a path exists; here only the two names in the set do.
    OutputNamer namer("/out/", [&](const std::string& path) { return existing.count(path) > 0; });
    // x.mp4 and x(0).mp4 are taken, so the counter moves on to (1).
    EXPECT_EQ(namer.NameFor("/in/x.avi"), "/out/x(1).mp4");
    // The namer remembers x(1) as given, so a second x from any folder gets (2).
    EXPECT_EQ(namer.NameFor("/other/x.mkv"), "/out/x(2).mp4");  // same base name in one job
    // Only the last extension is replaced, and a name free on disk and not yet given gets no
    // counter.
    EXPECT_EQ(namer.NameFor("/in/clip.final.mov"), "/out/clip.final.mp4");
    EXPECT_EQ(namer.NameFor("/in/clip.final.mov"), "/out/clip.final(0).mp4");
    EXPECT_EQ(namer.NameFor("/in/noextension"), std::nullopt);
    // A dot in a directory does not count as an extension, so there is still no name.
    EXPECT_EQ(namer.NameFor("/in.d/noextension"), std::nullopt);

    OutputNamer root("/", [](const std::string&) { return false; });
    EXPECT_EQ(root.NameFor("a.avi"), "/a.mp4");
}

TEST(JobFiller, WritesTheJobAndRefusesOversizedOnes)
{
    AVConvertContext context;
    // Set before the call to show that FillJob clears it.
    context.stop_requested = true;
    JobSettings settings;
    settings.keepSourceSize = true;
    settings.videoBitRate = 0;
    settings.audioBitRate = 128000;
    settings.sampleRate = 44100;
    settings.outFrameRate = 25;
    const std::vector<JobFile> files = {{"/in/a.avi", "/out/a.mp4", 2.5}, {"/in/b.avi", "/out/b.mp4", 0.0}};
    ASSERT_TRUE(FillJob(context, files, settings));
    EXPECT_EQ(context.file_count, 2);
    EXPECT_EQ(context.display_count, 2);
    EXPECT_EQ(context.in_paths[1], "/in/b.avi");
    EXPECT_EQ(context.out_paths[0], "/out/a.mp4");
    EXPECT_EQ(context.end_seconds[0], 2.5);
    EXPECT_TRUE(context.keep_source_size);
    // The test leaves settings.channels unset, yet the context comes out with 2.
    EXPECT_EQ(context.channels, 2);
    EXPECT_EQ(context.video_codec_id, 27);
    EXPECT_EQ(context.audio_codec_id, 86018);
    EXPECT_EQ(context.current_index, -1);
    EXPECT_FALSE(context.stop_requested);
    EXPECT_EQ(context.progress_percent, 0);

    // This value must survive the refused calls below.
    context.file_count = 7;
    EXPECT_FALSE(FillJob(context, {}, settings));
    EXPECT_FALSE(FillJob(context, std::vector<JobFile>(kMaxJobFiles + 1), settings));
    EXPECT_EQ(context.file_count, 7);
    // Exactly kMaxJobFiles is accepted, while one more is refused and leaves file_count unchanged.
    EXPECT_TRUE(FillJob(context, std::vector<JobFile>(kMaxJobFiles), settings));
    EXPECT_EQ(context.file_count, kMaxJobFiles);
}
