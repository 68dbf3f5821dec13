// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures from common sources through the worker: anamorphic, portrait,
// interlaced, HDR, SD colour and low bit rates. Each input is made with the
// ffmpeg tool and each output judged with it, as a player would see it.

#include <algorithm>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Takes the arguments by value so it can prepend the program and fixed flags: -y overwrites, and
// -nostdin keeps ffmpeg off standard input. Because ASSERT_EQ inside a void helper returns only
// from the helper, the caller carries on after a failed run. The message names the last argument,
// which is the output path here.
void Ffmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"});
    ASSERT_EQ(RunCommand(args).exitCode, 0) << args.back();
}

// What ffmpeg reports on its standard error (filter summaries).
std::string Report(std::vector<std::string> args)
{
    // No log level is set, so the ssim and idet summaries still print on standard error.
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-nostdin"});
    return RunForErrorOutput(args);
}

// Mean SSIM (all planes) of `path` against `reference`, both brought to the
// reference's size by `scale` ("" keeps them).
double Ssim(const std::string& path, const std::string& reference, const std::string& scale = "")
{
    // With a scale, only the first input is scaled, as [a], before ssim compares it against the
    // reference. Decoded frames go to the null muxer.
    const std::string graph = scale.empty() ? "[0:v][1:v]ssim" : "[0:v]" + scale + "[a];[a][1:v]ssim";
    const std::string report = Report({"-i", path, "-i", reference, "-lavfi", graph, "-f", "null", "-"});
    std::smatch match;
    // With no summary, the failure is recorded and 0 returned, which fails any lower bound the
    // caller then checks.
    if (!std::regex_search(report, match, std::regex("All:([0-9.]+)"))) {
        ADD_FAILURE() << "no SSIM for " << path;
        return 0.0;
    }
    return std::stod(match[1]);
}

// The first `frames` pictures as 8-bit RGB, decoded with the colour the
// file is tagged with, or what a player assumes when untagged (BT.709 above
// 576 lines, BT.601 up to).
std::string RgbFrames(const std::string& path, int frames)
{
    const auto video = StreamsOfType(ProbeJson(path), "video");
    if (video.empty()) {
        ADD_FAILURE() << "no video in " << path;
        return {};
    }
    // Picks the name the scale filter decodes with. Unknown or reserved fall back by height, as
    // players do.
    std::string matrix = video[0].value("color_space", "unknown");
    if (matrix == "unknown" || matrix == "reserved") {
        matrix = video[0].value("height", 0) > 576 ? "bt709" : "bt601";
    }
    // BT.470BG and BT.601 share one matrix, so ffprobe's name is passed on as bt601.
    if (matrix == "bt470bg") {
        matrix = "bt601";
    }
    // Only "pc" means full range; anything else is decoded as limited.
    const std::string range = video[0].value("color_range", "tv") == "pc" ? "pc" : "tv";
    // out_range=pc gives 0–255 RGB. The raw output is the frames back to back, row by row, 3 bytes
    // per pixel, which is the layout PixelAt indexes.
    return RunCommand({"ffmpeg", "-v", "error", "-i", path, "-frames:v", std::to_string(frames), "-vf",
                       "scale=in_color_matrix=" + matrix + ":in_range=" + range + ":out_range=pc,format=rgb24", "-f",
                       "rawvideo", "-"})
        .output;
}

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb PixelAt(const std::string& frames, int width, int height, int frame, int x, int y)
{
    // The byte offset of a pixel. Frame 1 at 320x240, pixel (10, 2): (76,800 + 640 + 10) × 3 =
    // 232,350.
    const std::size_t at = (static_cast<std::size_t>(frame) * width * height + static_cast<std::size_t>(y) * width +
                            static_cast<std::size_t>(x)) *
                           3;
    // A pixel past the decoded bytes, for example when fewer frames decoded, records a failure and
    // reads as black.
    if (at + 2 >= frames.size()) {
        ADD_FAILURE() << "no pixel " << x << "," << y << " in frame " << frame;
        return {};
    }
    // The cast through unsigned char keeps bytes above 127 from going negative.
    return {static_cast<unsigned char>(frames[at]), static_cast<unsigned char>(frames[at + 1]),
            static_cast<unsigned char>(frames[at + 2])};
}

int Brightness(const Rgb& pixel)
{
    // The strongest channel, so a saturated colour bar still counts as bright.
    return std::max({pixel.r, pixel.g, pixel.b});
}

// Columns and rows of the picture (not black) through the frame's middle.
struct Extent {
    int first = -1;
    int last = -1;
};

// Scans only the middle row or middle column of frame 0 for pixels brighter than 128. It returns
// the first and last lit index, or -1 for both when none is lit; gaps between them are not
// checked.
Extent LitSpan(const std::string& frames, int width, int height, bool columns)
{
    Extent extent;
    const int length = columns ? width : height;
    for (int i = 0; i < length; ++i) {
        const Rgb pixel = columns ? PixelAt(frames, width, height, 0, i, height / 2)
                                  : PixelAt(frames, width, height, 0, width / 2, i);
        if (Brightness(pixel) > 128) {
            extent.last = i;
            if (extent.first < 0) {
                extent.first = i;
            }
        }
    }
    return extent;
}

const nlohmann::json VideoOf(const std::string& path)
{
    const auto video = StreamsOfType(ProbeJson(path), "video");
    // An empty object makes every later value() call return its default.
    return video.empty() ? nlohmann::json::object() : video[0];
}

// Square pixels: ffprobe reports 1:1, or nothing when the stream states none.
bool SquarePixels(const nlohmann::json& video)
{
    // A missing field counts as square, as do the "0:1" and "N/A" ffprobe gives for an unset
    // aspect.
    const std::string aspect = video.value("sample_aspect_ratio", "1:1");
    return aspect == "1:1" || aspect == "0:1" || aspect == "N/A";
}

struct PictureCase {
    std::string name;  // the test's name
    // The output size, rate and frame rate the job is given, unless a case overrides them.
    int outWidth = 320;
    int outHeight = 240;
    int videoBitRate = 400000;  // 0: same as source
    double outFrameRate = 25.0;
    // ffmpeg arguments that make the source from lavfi (its output path is appended).
    std::vector<std::string> source;
    // The source's container; the output is always out.mp4.
    std::string extension = "mkv";
    // Runs only after the job converted the file. It gets the source path, the output path and the
    // folder for reference files.
    std::function<void(const std::string& source, const std::string& output, const TempDir& dir)> check;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

// A white picture with the given sample aspect must cover `width` x `height`
// of the output, centred, with square pixels.
PictureCase Anamorphic(const std::string& name, int sourceWidth, int sourceHeight, const std::string& aspect, int width,
                       int height)
{
    PictureCase c;
    c.name = name;
    // 720x576 at 64/45 shows as 1024x576, which is 16:9 and fills 640x360. At 16/15 it shows as
    // 768x576, which is 4:3: 480x360 from column 80. 1440x1080 at 4/3 shows as 1920x1080 and fills
    // the frame.
    c.outWidth = 640;
    c.outHeight = 360;
    c.source = {"-f",
                "lavfi",
                "-i",
                "color=c=white:size=" + std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) +
                    ":rate=25:duration=0.4,setsar=" + aspect,
                "-c:v",
                "libx264",
                "-pix_fmt",
                "yuv420p"};
    c.check = [width, height](const std::string&, const std::string& output, const TempDir&) {
        // The shape must come from the drawn size, not from an aspect tag.
        EXPECT_TRUE(SquarePixels(VideoOf(output))) << VideoOf(output).value("sample_aspect_ratio", "");
        const std::string frames = RgbFrames(output, 1);
        const Extent across = LitSpan(frames, 640, 360, true);
        const Extent down = LitSpan(frames, 640, 360, false);
        // Two pixels of tolerance allow for softened edges and rounding to even values.
        EXPECT_NEAR(across.last - across.first + 1, width, 2);
        EXPECT_NEAR(down.last - down.first + 1, height, 2);
        // A centred picture starts halfway into the spare width.
        EXPECT_NEAR(across.first, (640 - width) / 2, 2);
    };
    return c;
}

std::vector<PictureCase> Cases()
{
    std::vector<PictureCase> cases = {
        Anamorphic("WidePalDvd", 720, 576, "64/45", 640, 360),
        Anamorphic("NarrowPalDvd", 720, 576, "16/15", 480, 360),
        Anamorphic("Hdv", 1440, 1080, "4/3", 640, 360),
    };

    PictureCase portrait;
    portrait.name = "PortraitPictureIsPillarboxed";
    portrait.source = {"-f", "lavfi", "-i", "color=c=white:size=180x320:rate=25:duration=1", "-c:v", "libx264"};
    // 180x320 scaled to 240 lines is 135 columns wide, cut to an even 134. The offset (320 −
    // 134)/2 = 93 rounds down to an even 92.
    portrait.check = [](const std::string&, const std::string& output, const TempDir&) {
        // 180x320 into 320x240: 134 columns from column 92, the rest black.
        const int pictureFirst = 92;
        const int pictureLast = 92 + 134 - 1;
        const int frameCount = 20;
        const std::string frames = RgbFrames(output, frameCount);
        // Checks frames 0, 6, 12 and 18, so a bar that appears only in later frames is also
        // caught.
        for (int frame = 0; frame < frameCount; frame += 6) {
            // Two columns in from each edge must still be white.
            EXPECT_GT(Brightness(PixelAt(frames, 320, 240, frame, pictureFirst + 2, 120)), 200);
            EXPECT_GT(Brightness(PixelAt(frames, 320, 240, frame, pictureLast - 2, 120)), 200);
            for (int y = 10; y < 240; y += 40) {
                // Eight columns on either side of the picture, past a column
                // of the encoder's smoothing of the edge.
                for (int step = 2; step <= 9; ++step) {
                    // Columns two to nine outside each edge, on rows every 40 from row 10, must be
                    // near black.
                    const Rgb right = PixelAt(frames, 320, 240, frame, pictureLast + step, y);
                    const Rgb left = PixelAt(frames, 320, 240, frame, pictureFirst - step, y);
                    EXPECT_LT(Brightness(right), 40) << "frame " << frame << " column +" << step << " row " << y;
                    EXPECT_LT(Brightness(left), 40) << "frame " << frame << " column -" << step << " row " << y;
                }
            }
        }
    };
    cases.push_back(portrait);

    PictureCase interlaced;
    interlaced.name = "InterlacedSourceIsDeinterlaced";
    // The interlace filter weaves pairs of the 50 fps frames into top-field-first frames at 25
    // fps. They are encoded as interlaced.
    interlaced.source = {
        "-f",        "lavfi",   "-i",     "testsrc2=size=320x240:rate=50:duration=2,interlace=scan=tff",
        "-c:v",      "libx264", "-flags", "+ildct+ilme",
        "-x264opts", "tff=1"};
    interlaced.check = [](const std::string& source, const std::string& output, const TempDir&) {
        const std::regex summary("Multi frame detection: TFF: *([0-9]+) BFF: *([0-9]+) Progressive: *([0-9]+)");
        const auto detect = [&summary](const std::string& path) {
            const std::string report = Report({"-i", path, "-vf", "idet", "-f", "null", "-"});
            std::smatch match;
            EXPECT_TRUE(std::regex_search(report, match, summary)) << report;
            // A missing summary gives zeros rather than calling stoi on an empty match.
            return match.size() == 4 ? std::vector<int>{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])}
                                     : std::vector<int>{0, 0, 0};
        };
        const std::vector<int> in = detect(source);
        // The source must itself look interlaced, or the output check proves nothing.
        EXPECT_GT(in[0] + in[1], in[2]) << "the source itself looks interlaced";
        const std::vector<int> out = detect(output);
        // 10 × (n + 1) / 2 is 5 × (n + 1). Progressive frames must outnumber five times the
        // interlaced ones plus one, so at least six are needed even when none are interlaced.
        EXPECT_GT(out[2], 10 * (out[0] + out[1] + 1) / 2) << "TFF " << out[0] << " BFF " << out[1];
        const auto frames = [](const std::string& path) {
            const auto video = StreamsOfType(ProbeJson(path, true), "video");
            return video.empty() ? std::string() : video[0].value("nb_read_frames", "");
        };
        // Deinterlacing must keep one frame per frame, not make one per field.
        EXPECT_EQ(frames(output), frames(source)) << "one output frame per source frame";
    };
    cases.push_back(interlaced);

    // The reference chain: linearise with a nominal peak of 100, work in float RGB, convert the
    // primaries to BT.709, tone-map with Hable and no desaturation, then return to BT.709
    // transfer, matrix and limited range at 8 bits.
    const std::string toneMap = "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                                "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p";
    PictureCase hdr;
    hdr.name = "Hdr10HevcIsToneMapped";
    // Test bars converted to PQ, BT.2020 and 10 bits, then tagged to match and encoded as HEVC.
    hdr.source = {"-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=320x240:rate=25:duration=1,zscale=tin=709:min=709:pin=709:t=smpte2084:m=2020_ncl:"
                  "p=2020:npl=100,format=yuv420p10le",
                  "-c:v",
                  "libx265",
                  "-x265-params",
                  "log-level=error",
                  "-color_primaries",
                  "bt2020",
                  "-color_trc",
                  "smpte2084",
                  "-colorspace",
                  "bt2020nc"};
    hdr.check = [toneMap](const std::string& source, const std::string& output, const TempDir& dir) {
        const nlohmann::json video = VideoOf(output);
        EXPECT_EQ(video.value("color_primaries", ""), "bt709");
        EXPECT_EQ(video.value("color_transfer", ""), "bt709");
        EXPECT_EQ(video.value("color_space", ""), "bt709");
        EXPECT_EQ(video.value("color_range", ""), "tv");
        // Both references are lossless ffv1. "squeezed" only cuts the source to 8 bits with no
        // colour change, which is what ignoring the HDR tags would look like.
        Ffmpeg({"-i", source, "-vf", toneMap, "-c:v", "ffv1", dir.file("reference.mkv")});
        Ffmpeg({"-i", source, "-vf", "format=yuv420p", "-c:v", "ffv1", dir.file("squeezed.mkv")});
        const double toneMapped = Ssim(output, dir.file("reference.mkv"));
        EXPECT_GT(toneMapped, 0.9);
        // The output must beat the squeezed version by 0.02, so a merely plausible picture does
        // not pass.
        EXPECT_GT(toneMapped, Ssim(dir.file("squeezed.mkv"), dir.file("reference.mkv")) + 0.02)
            << "closer to the tone-map than squeezed values are";
    };
    cases.push_back(hdr);

    PictureCase bars;
    bars.name = "Bt601ColourBarsInAnHdFrame";
    bars.outWidth = 1280;
    bars.outHeight = 720;
    bars.source = {"-f",
                   "lavfi",
                   "-i",
                   "smptebars=size=640x480:rate=25:duration=0.4",
                   "-c:v",
                   "libx264",
                   "-pix_fmt",
                   "yuv420p",
                   "-color_primaries",
                   "smpte170m",
                   "-color_trc",
                   "smpte170m",
                   "-colorspace",
                   "smpte170m"};
    bars.check = [](const std::string& source, const std::string& output, const TempDir&) {
        const std::string in = RgbFrames(source, 1);
        const std::string out = RgbFrames(output, 1);
        // Samples the middle of each of the seven bars at a third of the height. Bar 0 is at
        // source column 45 and, pillarboxed to 960 wide from column 160, at output column 228.
        // Both are decoded with their own tags, so a wrong matrix shows as shifted colours.
        for (int bar = 0; bar < 7; ++bar) {
            const Rgb expected = PixelAt(in, 640, 480, 0, (2 * bar + 1) * 640 / 14, 480 / 3);
            const Rgb got = PixelAt(out, 1280, 720, 0, 160 + (2 * bar + 1) * 960 / 14, 720 / 3);
            EXPECT_NEAR(got.r, expected.r, 6) << "bar " << bar;
            EXPECT_NEAR(got.g, expected.g, 6) << "bar " << bar;
            EXPECT_NEAR(got.b, expected.b, 6) << "bar " << bar;
        }
    };
    cases.push_back(bars);

    PictureCase starved;
    starved.name = "LowBitRateSourceAtSameAsSourceQuality";
    starved.videoBitRate = 0;
    starved.extension = "mp4";
    starved.source = {"-f",   "lavfi",   "-i",   "testsrc2=size=160x120:rate=25:duration=2",
                      "-c:v", "libx264", "-b:v", "20k"};
    starved.check = [](const std::string& source, const std::string& output, const TempDir& dir) {
        // A lossless copy of the same generated pictures, which is what the starved source lost.
        Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "ffv1",
                dir.file("pristine.mkv")});
        // The source through the same resize with no encoding: what a
        // perfect output would score, so only the encoding is judged.
        Ffmpeg({"-i", source, "-vf", "scale=320:240:flags=fast_bilinear", "-c:v", "ffv1", dir.file("resized.mkv")});
        const std::string back = "scale=160:120:flags=area";
        // Both are scaled back to 160x120 with area averaging before they are compared with the
        // pristine pictures.
        const double sourceSsim = Ssim(dir.file("resized.mkv"), dir.file("pristine.mkv"), back);
        const double outputSsim = Ssim(output, dir.file("pristine.mkv"), back);
        // The output may lose at most 0.025 SSIM beyond what the starved source already lost.
        EXPECT_GT(outputSsim, sourceSsim - 0.025) << "source " << sourceSsim;
    };
    cases.push_back(starved);

    // A few hundred bits a second once scaled: below what the encoder counts
    // in (whole kbit/s), where it would refuse to start.
    PictureCase tiny;
    tiny.name = "TinyPictureAtFewFramesAtSameAsSourceQuality";
    tiny.outWidth = 16;
    tiny.outHeight = 16;
    tiny.outFrameRate = 8.0;
    tiny.videoBitRate = 0;
    tiny.extension = "mp4";
    tiny.source = {"-f", "lavfi", "-i", "color=c=gray:size=32x32:rate=25:duration=4", "-c:v", "libx264"};
    tiny.check = [](const std::string& source, const std::string& output, const TempDir&) {
        const nlohmann::json in = VideoOf(source);
        // The source's bit rate, scaled by pixels and frame rate to 16x16 at 8 fps, must come out
        // under 1000 bits a second, so the case really reaches a sub-kilobit rate.
        EXPECT_LT(std::stoll(in.value("bit_rate", "0")) * 16 * 16 * 8 / (32 * 32 * 25), 1000);
        const auto video = StreamsOfType(ProbeJson(output, true), "video");
        ASSERT_EQ(video.size(), 1U);
        EXPECT_EQ(video[0].value("width", 0), 16);
        // Four seconds at 8 fps is 32 frames.
        EXPECT_EQ(CountedFrames(video[0]), 32);
    };
    cases.push_back(tiny);

    return cases;
}

class PictureQuality : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

// Pictures from common sources look right once converted.
TEST_P(PictureQuality, LooksRight)
{
    const PictureCase& c = GetParam();
    TempDir dir;
    const std::string source = dir.file("source." + c.extension);
    // The source arguments end with the output path, so the path is appended last.
    std::vector<std::string> make = c.source;
    make.push_back(source);
    Ffmpeg(make);
    JobSettings settings = SmallJobSettings();
    settings.outWidth = c.outWidth;
    settings.outHeight = c.outHeight;
    settings.videoBitRate = c.videoBitRate;
    settings.outFrameRate = c.outFrameRate;
    const std::string output = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source, output, 1.0}}, settings);
    // Each check assumes a converted file, so a failed job stops here.
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    c.check(source, output, dir);
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(CommonSources, PictureQuality, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });
