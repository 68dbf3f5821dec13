// SPDX-License-Identifier: GPL-2.0-or-later
// Outputs that survive a crash: a file in work is a fragmented MP4 under a
// hidden name, a finished one an ordinary MP4 with its index in front under
// its own name, and a file whose run was killed continues where its last
// whole fragment ends, without a seam.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/OutputFile.h"
#include "engine/output/PieceJoin.h"
#include "engine/output/ResumePoint.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace {

constexpr double kFrameSeconds = 1.0 / 25.0;

std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') {
            hidden.push_back(name);
        }
    }
    return hidden;
}

int FrameCount(const std::string& path)
{
    const auto video = StreamsOfType(ProbeJson(path, true), "video");
    return video.empty() ? 0 : CountedFrames(video[0]);
}

// Where a stream's last packet ends, in seconds.
double StreamEnd(const std::string& path, const std::string& type)
{
    const auto streams = StreamsOfType(ProbeJson(path), type);
    if (streams.empty()) {
        return 0.0;
    }
    return std::stod(streams[0].value("start_time", "0")) + StreamSeconds(streams[0]);
}

// Mean SSIM of the pictures between `from` and `to` seconds of two files.
double SsimBetween(const std::string& a, const std::string& b, double from, double to)
{
    const std::string trim =
        "trim=start=" + std::to_string(from) + ":end=" + std::to_string(to) + ",setpts=PTS-STARTPTS";
    const std::string graph = "[0:v]" + trim + "[a];[1:v]" + trim + "[b];[a][b]ssim";
    const std::string report =
        RunForErrorOutput({"ffmpeg", "-hide_banner", "-nostdin", "-i", a, "-i", b, "-lavfi", graph, "-f", "null", "-"});
    std::smatch match;
    if (!std::regex_search(report, match, std::regex("All:([0-9.]+)"))) {
        ADD_FAILURE() << "no SSIM: " << report;
        return 0.0;
    }
    return std::stod(match[1]);
}

// The first channel's samples between `from` and `to` seconds.
std::vector<float> AudioSamples(const std::string& path, double from, double to)
{
    const std::string filter = "atrim=start=" + std::to_string(from) + ":end=" + std::to_string(to) + ",pan=mono|c0=c0";
    const std::string bytes =
        RunCommand({"ffmpeg", "-v", "error", "-i", path, "-af", filter, "-f", "f32le", "-"}).output;
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// How far two stretches of sound differ, against the first's energy: near
// 0 for the same sound, about 2 for the same sound a few samples apart.
double RelativeDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    const std::size_t count = std::min(a.size(), b.size());
    double energy = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        energy += static_cast<double>(a[i]) * a[i];
        difference += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    }
    return energy > 0.0 ? difference / energy : 1.0;
}

// A piece as the muxer writes one (3 s, on the pieces' timeline), opened,
// and a layout with its streams, as the muxer's context holds them.
void MakePieceAndLayout(const std::string& piece, InputFormatPtr& opened, OutputFormatPtr& layout)
{
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "libx264", "-g", "25", "-c:a", "aac", "-f",
               "mp4", "-movflags", "frag_keyframe+empty_moov+default_base_moof+frag_discont",
               // on the pieces' timeline, as the muxer writes them
               "-use_editlist", "0", "-output_ts_offset", "1", "-avoid_negative_ts", "make_non_negative", piece});
    AVFormatContext* rawPiece = nullptr;
    ASSERT_GE(avformat_open_input(&rawPiece, piece.c_str(), nullptr, nullptr), 0);
    opened.reset(rawPiece);
    ASSERT_GE(avformat_find_stream_info(rawPiece, nullptr), 0);
    AVFormatContext* rawLayout = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&rawLayout, nullptr, "mp4", nullptr), 0);
    layout.reset(rawLayout);
    for (unsigned i = 0; i < rawPiece->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(rawLayout, nullptr);
        ASSERT_NE(stream, nullptr);
        ASSERT_GE(avcodec_parameters_copy(stream->codecpar, rawPiece->streams[i]->codecpar), 0);
        stream->time_base = rawPiece->streams[i]->time_base;
    }
}

std::ptrdiff_t Position(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) - list.begin();
}

}  // namespace

TEST(Resume, AFileKilledAtAFragmentContinuesWithoutASeam)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.seconds = 8.0;
    spec.outputArgs = {"-g", "50"};
    const std::string source = MakeFixture(dir.path(), spec);

    const JobSnapshot whole = RunJob({{source, dir.file("whole.mp4"), 8.0}});
    ASSERT_EQ(whole.files[0].status, FileStatus::Converted);

    // Killed (through the seam) once five seconds are written: nothing is
    // finished, closed or removed.
    TranscodeJob killed = TestJob({{source, dir.file("clip.mp4"), 8.0}});
    killed.hooks.abandonWhen = [](double seconds) { return seconds >= 5.0; };
    const JobSnapshot cut = RunJob(killed);
    EXPECT_EQ(cut.files[0].status, FileStatus::Pending);
    ASSERT_EQ(cut.workPieces.size(), 1u);
    const std::string piece = cut.workPieces[0];
    EXPECT_EQ(piece, dir.file(".clip.mp4.converting"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("clip.mp4")));
    // What a killed run leaves plays up to its last whole fragment.
    const double reached = ResumablePiecesSeconds(cut.workPieces);
    EXPECT_GE(reached, 2.0);
    EXPECT_LE(reached, 5.0 + kFrameSeconds);
    EXPECT_GE(FrameCount(piece), static_cast<int>(std::lround(reached * 25)));

    JobFile again{source, dir.file("clip.mp4"), 8.0};
    again.resumePieces = cut.workPieces;
    const JobSnapshot resumed = RunJob({again});
    ASSERT_EQ(resumed.files[0].status, FileStatus::Converted);
    EXPECT_EQ(resumed.files[0].outPath, dir.file("clip.mp4"));
    EXPECT_NEAR(resumed.files[0].resumedAtSeconds, reached, kFrameSeconds / 2);
    EXPECT_TRUE(HiddenFiles(dir.path()).empty());

    const std::string output = dir.file("clip.mp4");
    const std::string reference = dir.file("whole.mp4");
    // No picture missing or repeated: as many frames as the uninterrupted
    // run, each one frame after the one before, the seam included.
    EXPECT_EQ(FrameCount(output), FrameCount(reference));
    const std::vector<double> times = PacketTimes(output, "v:0", TimelessPackets::Failed);
    ASSERT_GT(times.size(), 100u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - times[i - 1], kFrameSeconds, 0.001) << "at " << times[i];
    }
    const double videoEnd = StreamEnd(output, "video");
    EXPECT_NEAR(videoEnd, StreamEnd(reference, "video"), kFrameSeconds);
    EXPECT_NEAR(StreamEnd(output, "audio"), videoEnd, kFrameSeconds);
    // The pictures around the seam are those of the uninterrupted run.
    const double seam = resumed.files[0].resumedAtSeconds;
    EXPECT_GT(SsimBetween(output, reference, seam - 0.4, seam + 0.4), 0.95);
    // So is the sound, in its place: the same waveform on both sides of the seam.
    const std::vector<float> heard = AudioSamples(output, seam - 0.1, seam + 0.1);
    ASSERT_GT(heard.size(), 8000u);
    EXPECT_LT(RelativeDifference(AudioSamples(reference, seam - 0.1, seam + 0.1), heard), 0.05);
    // An ordinary MP4 with its index in front.
    const std::vector<std::string> boxes = TopLevelBoxes(output);
    EXPECT_LT(Position(boxes, "moov"), Position(boxes, "mdat"));
    EXPECT_EQ(Position(boxes, "moof"), static_cast<std::ptrdiff_t>(boxes.size()));
}

// A job that keeps the source's sound continues with an encoder of the same
// rate as its pieces', so the file goes on from them.
TEST(Resume, SoundAtTheSourcesRateContinues)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mkv";
    spec.seconds = 6.0;
    spec.sampleRate = 32000;
    spec.outputArgs = {"-g", "50"};
    const std::string source = MakeFixture(dir.path(), spec);
    JobSettings settings = SmallJobSettings();
    settings.sampleRate = 0;
    settings.audioBitRate = 0;
    settings.copyFitting = false;

    TranscodeJob killed = TestJob({{source, dir.file("clip.mp4"), 6.0}}, settings);
    killed.hooks.abandonWhen = [](double seconds) { return seconds >= 4.0; };
    const JobSnapshot cut = RunJob(killed);
    ASSERT_EQ(cut.workPieces.size(), 1u);
    JobFile again{source, dir.file("clip.mp4"), 6.0};
    again.resumePieces = cut.workPieces;
    const JobSnapshot resumed = RunJob({again}, settings);
    ASSERT_EQ(resumed.files[0].status, FileStatus::Converted);
    EXPECT_GT(resumed.files[0].resumedAtSeconds, 0.0);
    const std::string output = dir.file("clip.mp4");
    const auto audio = StreamsOfType(ProbeJson(output), "audio");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].value("sample_rate", ""), "32000");
    EXPECT_NEAR(StreamEnd(output, "audio"), StreamEnd(output, "video"), kFrameSeconds);
}

TEST(Resume, PiecesThatCannotBeContinuedAreRemovedAndTheFileStartsAfresh)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.seconds = 2.0;
    const std::string source = MakeFixture(dir.path(), spec);
    const std::string junk = dir.file(".clip.mp4.converting");
    WriteFileBytes(junk, std::string(5000, 'x'));
    EXPECT_EQ(ResumablePiecesSeconds({junk}), 0.0);

    JobFile file{source, dir.file("clip.mp4"), 2.0};
    file.resumePieces = {junk};
    const JobSnapshot job = RunJob({file});
    ASSERT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_EQ(job.files[0].resumedAtSeconds, 0.0);
    EXPECT_EQ(FrameCount(dir.file("clip.mp4")), 50);
    EXPECT_TRUE(HiddenFiles(dir.path()).empty());
}

TEST(Resume, AFailedFileLeavesNothing)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mp4";
    const std::string source = MakeFixture(dir.path(), spec);
    WriteFileBytes(dir.file("broken.mp4"), ReadFileBytes(source).substr(0, 3000));
    const JobSnapshot job = RunJob({{dir.file("broken.mp4"), dir.file("out.mp4"), 1.0}});
    EXPECT_EQ(job.files[0].status, FileStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp4")));
    EXPECT_TRUE(HiddenFiles(dir.path()).empty());
}

// The joined file carries what the muxer's context held: the file's tags,
// its chapters, the streams' tags.
TEST(Resume, JoiningCarriesTheMetadataAndChapters)
{
    TempDir dir;
    const std::string piece = dir.file(".x.mp4.converting");
    InputFormatPtr opened;
    OutputFormatPtr layout;
    ASSERT_NO_FATAL_FAILURE(MakePieceAndLayout(piece, opened, layout));
    AVFormatContext* rawLayout = layout.get();
    av_dict_set(&rawLayout->metadata, "title", "Seaside", 0);
    av_dict_set(&rawLayout->metadata, "creation_time", "2024-05-01T10:00:00.000000Z", 0);
    av_dict_set(&rawLayout->streams[1]->metadata, "language", "fra", 0);
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    ASSERT_NE(chapter, nullptr);
    chapter->id = 1;
    chapter->time_base = AVRational{1, 1000};
    chapter->start = 0;
    chapter->end = 1500;
    av_dict_set(&chapter->metadata, "title", "Arrival", 0);
    ASSERT_GE(av_dynarray_add_nofree(&rawLayout->chapters, reinterpret_cast<int*>(&rawLayout->nb_chapters), chapter),
              0);

    OutputFile joined;
    ASSERT_EQ(joined.Create(dir.file("joined.mp4"), nullptr), 0);
    const std::optional<std::uint64_t> samples = CountPieceSamples({piece});
    ASSERT_TRUE(samples.has_value());
    // 3 s: 75 pictures, 130 AAC frames (and the priming one).
    EXPECT_GE(*samples, 75u + 130u);
    ASSERT_EQ(
        JoinPieces({piece}, *rawLayout, OutputMetadata{}, IndexRoom(*samples, *rawLayout, OutputMetadata{}), joined)
            .code,
        0);
    ASSERT_EQ(joined.Close(), 0);

    const CommandResult probe = RunCommand({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-show_chapters",
                                            "-of", "json", dir.file("joined.mp4")});
    const nlohmann::json json = nlohmann::json::parse(probe.output);
    EXPECT_EQ(json["format"]["tags"].value("title", ""), "Seaside");
    EXPECT_EQ(json["format"]["tags"].value("creation_time", ""), "2024-05-01T10:00:00.000000Z");
    ASSERT_GE(json["chapters"].size(), 1u);
    EXPECT_EQ(json["chapters"][0]["tags"].value("title", ""), "Arrival");
    EXPECT_EQ(StreamsOfType(json, "audio").at(0)["tags"].value("language", ""), "fra");
    EXPECT_NEAR(StreamSeconds(StreamsOfType(json, "video").at(0)), 3.0, kFrameSeconds);
    const std::vector<std::string> boxes = TopLevelBoxes(dir.file("joined.mp4"));
    EXPECT_LT(Position(boxes, "moov"), Position(boxes, "mdat"));
}

// The room kept for the index is an upper bound; were it ever too small,
// the muxer writes the index over the first samples: the join says so, and
// one without room moves the index to the front instead.
TEST(Resume, AnIndexOutgrowingItsRoomIsNeverAWholeJoin)
{
    TempDir dir;
    const std::string piece = dir.file(".x.mp4.converting");
    InputFormatPtr opened;
    OutputFormatPtr layout;
    ASSERT_NO_FATAL_FAILURE(MakePieceAndLayout(piece, opened, layout));
    AVFormatContext* rawLayout = layout.get();

    OutputFile cramped;
    ASSERT_EQ(cramped.Create(dir.file("cramped.mp4"), nullptr), 0);
    const JoinOutcome outgrown = JoinPieces({piece}, *rawLayout, OutputMetadata{}, 256, cramped);
    EXPECT_TRUE(outgrown.indexOutgrewRoom);
    EXPECT_LT(outgrown.code, 0);
    cramped.Close();

    OutputFile moved;
    ASSERT_EQ(moved.Create(dir.file("moved.mp4"), nullptr), 0);
    const JoinOutcome joined = JoinPieces({piece}, *rawLayout, OutputMetadata{}, 0, moved);
    EXPECT_FALSE(joined.indexOutgrewRoom);
    ASSERT_EQ(joined.code, 0);
    ASSERT_EQ(moved.Close(), 0);
    EXPECT_EQ(FrameCount(dir.file("moved.mp4")), 75);
    const std::vector<std::string> boxes = TopLevelBoxes(dir.file("moved.mp4"));
    EXPECT_LT(Position(boxes, "moov"), Position(boxes, "mdat"));
}

namespace {

std::atomic<long> roomLeft{0};

// A disk with `roomLeft` bytes free.
ssize_t WriteWhileRoom(int fd, const void* data, size_t size)
{
    const long left = roomLeft.load();
    if (left <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t now = std::min<size_t>(size, static_cast<size_t>(left));
    roomLeft -= static_cast<long>(now);
    return ::write(fd, data, now);
}

constexpr long kPlentyOfRoom = 1L << 40;

// The disk fills `share` of an output's size into a two-file job: the job pauses at the
// first file with its pieces kept; with room again the resume finishes that
// file, frame for frame as an uninterrupted run.
void FillThenResume(const std::string& folder, double share)
{
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.seconds = 6.0;
    spec.outputArgs = {"-g", "50"};
    const std::string source = MakeFixture(folder, spec);
    const std::string reference = folder + "/whole.mp4";
    ASSERT_EQ(RunJob({{source, reference, 6.0}}).files[0].status, FileStatus::Converted);
    const long wholeBytes = static_cast<long>(std::filesystem::file_size(reference));

    const std::string output = folder + "/clip.mp4";
    TranscodeJob job = TestJob({{source, output, 6.0}, {source, folder + "/next.mp4", 6.0}});
    job.hooks.outputWrite = WriteWhileRoom;
    roomLeft = static_cast<long>(static_cast<double>(wholeBytes) * share);
    const JobSnapshot paused = RunJob(job);
    EXPECT_EQ(paused.pause, JobPause::DiskFull);
    EXPECT_EQ(paused.currentIndex, 0);
    EXPECT_EQ(paused.files[0].status, FileStatus::Pending);
    EXPECT_EQ(paused.files[1].status, FileStatus::Pending);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(folder + "/next.mp4"));
    ASSERT_FALSE(paused.workPieces.empty());
    // Only the pieces are left: no joined copy half-written beside them.
    EXPECT_EQ(HiddenFiles(folder).size(), paused.workPieces.size());
    EXPECT_GT(ResumablePiecesSeconds(paused.workPieces), 1.0);

    roomLeft = kPlentyOfRoom;
    JobFile again{source, output, 6.0};
    again.resumePieces = paused.workPieces;
    TranscodeJob resumed = TestJob({again});
    resumed.hooks.outputWrite = WriteWhileRoom;
    const JobSnapshot done = RunJob(resumed);
    ASSERT_EQ(done.files[0].status, FileStatus::Converted) << static_cast<int>(done.files[0].failure.kind);
    EXPECT_GT(done.files[0].resumedAtSeconds, 1.0);
    EXPECT_EQ(FrameCount(output), FrameCount(reference));
    EXPECT_NEAR(StreamEnd(output, "audio"), StreamEnd(reference, "audio"), kFrameSeconds);
    EXPECT_TRUE(HiddenFiles(folder).empty());
}

}  // namespace

TEST(Resume, ADiskFullMidFilePausesTheJobAndTheResumeFinishesIt)
{
    TempDir dir;
    FillThenResume(dir.path(), 0.5);
}

TEST(Resume, NoRoomToJoinThePiecesKeepsThemForTheResume)
{
    TempDir dir;
    // The pieces fit, their joined copy does not.
    FillThenResume(dir.path(), 1.4);
}
