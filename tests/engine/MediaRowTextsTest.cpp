/*
 * Checks that MakeMediaRowTexts turns a path and the stream facts in an AVConvertContext into the
 * display strings of one row: the format from the path, then duration, size, bit rate, frame rate
 * and profile.
 */
#include <gtest/gtest.h>

#include "MediaRowTexts.h"

TEST(MediaRowTexts, FormatsEachColumn)
{
    AVConvertContext context;
    // 3 723 045 000 µs is 3723.045 s, shown as 01:02:03.045; the bit rate of 2 999 999 shows as
    // 2999kbps, so it is cut down to whole kbps, not rounded.
    context.duration_us = 3723045000;
    context.src_width = 1920;
    context.src_height = 1080;
    context.video_bit_rate = 2999999;
    context.src_frame_rate_num = 8;
    context.src_frame_rate_den = 1;
    context.video_profile = 100;
    const MediaRowTexts row = MakeMediaRowTexts("/media/clip.final.avi", context);
    EXPECT_EQ(row.path, "/media/clip.final.avi");
    EXPECT_EQ(row.format, "avi");
    EXPECT_EQ(row.duration, "01:02:03.045");
    EXPECT_EQ(row.size, "1920*1080");
    EXPECT_EQ(row.videoBitRate, "2999kbps");
    EXPECT_EQ(row.frameRate, " 8.00fps");
    EXPECT_EQ(row.profile, "100");

    context.src_frame_rate_num = 30000;
    context.src_frame_rate_den = 1001;
    EXPECT_EQ(MakeMediaRowTexts("x", context).frameRate, "29.97fps");
    // A zero denominator gives 0.00 rather than a division by zero; the rate is padded to five
    // characters, as " 8.00fps" shows.
    context.src_frame_rate_den = 0;
    EXPECT_EQ(MakeMediaRowTexts("x", context).frameRate, " 0.00fps");
}

TEST(MediaRowTexts, PathWithoutDotIsItsOwnFormat)
{
    AVConvertContext context;
    EXPECT_EQ(MakeMediaRowTexts("/media/clip", context).format, "/media/clip");
    // The format is everything after the last dot in the whole path, even when that dot is in a
    // directory name.
    EXPECT_EQ(MakeMediaRowTexts("/media.d/clip", context).format, "d/clip");
}
