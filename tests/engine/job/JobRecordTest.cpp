// SPDX-License-Identifier: GPL-2.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/job/JobRecord.h"
#include "engine/job/JobResume.h"
#include "engine/job/JobStateFile.h"
#include "engine/output/WorkFiles.h"

namespace {

RecordedFile Entry(std::string in, std::string out, double seconds, FileStatus status = FileStatus::Pending)
{
    RecordedFile entry;
    entry.file.inPath = std::move(in);
    entry.file.outPath = std::move(out);
    entry.file.endSeconds = seconds;
    entry.result.status = status;
    entry.result.outPath = entry.file.outPath;
    return entry;
}

JobRecord ThreeFiles()
{
    JobRecord record;
    record.settings.videoBitRate = 2'000'000;
    record.settings.outWidth = 1280;
    record.settings.outHeight = 720;
    record.settings.outFrameRate = 30000.0 / 1001.0;
    record.settings.audioBitRate = 128'000;
    record.settings.sampleRate = 48000;
    record.files.push_back(Entry("/v/a.avi", "/o/a.mp4", 12.5, FileStatus::Converted));
    record.files.push_back(Entry("/v/b.mkv", "/o/b.mp4", 600.04));
    record.files.back().file.resumePieces = {"/o/.b.mp4.part-1", "/o/.b.mp4.part-2"};
    record.files.push_back(Entry("/v/c.mov", "/o/c.mp4", 3.0));
    return record;
}

void ExpectSameRecord(const JobRecord& a, const JobRecord& b)
{
    EXPECT_EQ(FormatJobRecord(a), FormatJobRecord(b));
    ASSERT_EQ(a.files.size(), b.files.size());
    EXPECT_EQ(a.settings.outFrameRate, b.settings.outFrameRate);
    EXPECT_EQ(a.settings.keepSourceDate, b.settings.keepSourceDate);
    EXPECT_EQ(a.settings.copyFitting, b.settings.copyFitting);
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].file.inPath, b.files[i].file.inPath);
        EXPECT_EQ(a.files[i].file.outPath, b.files[i].file.outPath);
        EXPECT_EQ(a.files[i].file.endSeconds, b.files[i].file.endSeconds);
        EXPECT_EQ(a.files[i].file.resumePieces, b.files[i].file.resumePieces);
        EXPECT_EQ(a.files[i].result.status, b.files[i].result.status);
        EXPECT_EQ(a.files[i].result.outPath, b.files[i].result.outPath);
        EXPECT_EQ(a.files[i].result.failure.kind, b.files[i].result.failure.kind);
        EXPECT_EQ(a.files[i].result.failure.detail, b.files[i].result.failure.detail);
        EXPECT_EQ(a.files[i].result.warnings.cut.has_value(), b.files[i].result.warnings.cut.has_value());
        EXPECT_EQ(a.files[i].result.resumedAtSeconds, b.files[i].result.resumedAtSeconds);
        EXPECT_EQ(a.files[i].result.warnings.dateNotKept, b.files[i].result.warnings.dateNotKept);
        EXPECT_EQ(a.files[i].result.warnings.concealedPictures, b.files[i].result.warnings.concealedPictures);
        EXPECT_EQ(a.files[i].result.warnings.corruptPackets, b.files[i].result.warnings.corruptPackets);
    }
}

struct RecordCase {
    const char* name;
    JobRecord record;
};

std::vector<RecordCase> RecordCases()
{
    std::vector<RecordCase> cases;
    JobRecord fresh = ThreeFiles();
    for (RecordedFile& entry : fresh.files) {
        entry.result = FileResult{};
        entry.result.outPath = entry.file.outPath;
        entry.file.resumePieces.clear();
    }
    cases.push_back({"NothingDoneYet", fresh});
    cases.push_back({"InWorkWithPieces", ThreeFiles()});

    JobRecord finished = ThreeFiles();
    finished.files[1].result.status = FileStatus::Failed;
    finished.files[1].result.failure.kind = FailureKind::OutputShort;
    finished.files[1].result.failure.shortSeconds = 1.25;
    finished.files[1].result.failure.detail = "100% of\n nothing\t%41";
    finished.files[1].file.resumePieces.clear();
    finished.files[2].result.status = FileStatus::Converted;
    finished.files[2].result.warnings.damagedPackets = 3;
    finished.files[2].result.warnings.cut = SourceCut{4.0, 14.0};
    finished.files[2].result.resumedAtSeconds = 297.5;
    finished.files[2].result.warnings.dateNotKept = true;
    finished.files[2].result.warnings.concealedPictures = 4;
    finished.files[2].result.warnings.corruptPackets = 8;
    finished.files[2].result.outPath = "/o/c(0).mp4";
    cases.push_back({"FailedAndConvertedWithWarnings", finished});

    JobRecord odd;
    odd.settings.keepSourceSize = true;
    odd.settings.skipUnusedFrames = false;
    odd.settings.keepSourceDate = false;
    odd.settings.copyFitting = false;
    odd.files.push_back(Entry("/v/with space/%20 \xE6\x97\xA5\x0A\x7F.avi", "/o/x y.mp4", 0.0, FileStatus::Stopped));
    odd.files[0].result.stoppedPercent = 42;
    cases.push_back({"OddBytesInPathsAndStopped", odd});
    cases.push_back({"NoFiles", JobRecord{}});
    return cases;
}

void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class JobRecordRoundTrip : public testing::TestWithParam<RecordCase> {};

TEST_P(JobRecordRoundTrip, ReadsBackWhatWasWritten)
{
    const JobRecord& record = GetParam().record;
    const std::string text = FormatJobRecord(record);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const std::optional<JobRecord> read = ParseJobRecord(text);
    ASSERT_TRUE(read.has_value()) << text;
    ExpectSameRecord(record, *read);
}

INSTANTIATE_TEST_SUITE_P(States, JobRecordRoundTrip, testing::ValuesIn(RecordCases()),
                         [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A record from before the concealed pictures were counted has two numbers
// fewer on each result line: it still reads, with none counted.
TEST(JobRecord, ReadsARecordWithoutTheConcealedCounts)
{
    JobRecord record = ThreeFiles();
    record.files[0].result.warnings.damagedPackets = 3;
    std::istringstream lines(FormatJobRecord(record));
    std::string older;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("result ")) {
            ASSERT_TRUE(line.ends_with(" 0 0"));
            line.resize(line.size() - 4);
        }
        older += line + '\n';
    }
    const std::optional<JobRecord> read = ParseJobRecord(older);
    ASSERT_TRUE(read.has_value()) << older;
    ExpectSameRecord(record, *read);
    EXPECT_EQ(read->files[0].result.warnings.damagedPackets, 3);
}

TEST(JobRecord, RefusesTextThatIsNotAWholeRecord)
{
    const std::string good = FormatJobRecord(ThreeFiles());
    const std::size_t endLine = good.rfind("end ");
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"cut before its end line", good.substr(0, endLine)},
        {"cut mid-line", good.substr(0, good.size() / 2)},
        {"no last newline", good.substr(0, good.size() - 1)},
        {"another format", "reelsmith-job 2" + good.substr(good.find('\n'))},
        {"count differs", good.substr(0, endLine) + "end 2\n"},
        {"line after the end", good + "file /a /b 1\n"},
        {"escape of NUL", good.substr(0, good.find("/v/a.avi")) + "/v/%00" + good.substr(good.find("/v/a.avi") + 8)},
        {"bare control bytes in a path", good.substr(0, good.find("/v/a.avi")) + std::string("/v/\0\x01a.avi", 9) +
                                             good.substr(good.find("/v/a.avi") + 8)},
        {"half an escape", good.substr(0, good.find("/v/a.avi")) + "/v/%4" + good.substr(good.find("/v/a.avi") + 8)},
        {"unknown status",
         good.substr(0, good.find("result 1 ")) + "result 7 " + good.substr(good.find("result 1 ") + 9)},
        {"unknown line", good.substr(0, endLine) + "what 1\n" + good.substr(endLine)},
        {"piece before any file", good.substr(0, good.find("file ")) + "piece /x\n" + good.substr(good.find("file "))},
        {"number with garbage", good.substr(0, good.find(" 12.5")) + " 12.5x" + good.substr(good.find(" 12.5") + 5)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseJobRecord(c.text).has_value()) << c.name;
    }
}

// A record from before streams could be copied lacks the flag: its job goes
// on encoding every stream.
TEST(JobRecord, ARecordWithoutTheCopyFlagEncodesEverything)
{
    const std::string text = FormatJobRecord(ThreeFiles());
    const std::size_t flag = text.find('\n', text.find("settings ")) - 2;
    ASSERT_EQ(text.substr(flag, 2), " 1");
    const std::optional<JobRecord> read = ParseJobRecord(text.substr(0, flag) + text.substr(flag + 2));
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->settings.copyFitting);
    EXPECT_EQ(read->settings.sampleRate, 48000);
    EXPECT_TRUE(ParseJobRecord(text)->settings.copyFitting);
}

TEST(JobRecord, ContinuingSkipsFilesThatAreDoneAndKeepsThePiecesOfTheFileInWork)
{
    JobRecord record = ThreeFiles();
    record.files.insert(record.files.begin() + 1, Entry("/v/f.avi", "/o/f.mp4", 2.0, FileStatus::Failed));
    const ContinuedJob continued = ContinueRecord(record);
    ASSERT_EQ(continued.job.files.size(), 2u);
    EXPECT_EQ(continued.recordIndex, (std::vector<int>{2, 3}));
    EXPECT_EQ(continued.job.files[0].inPath, "/v/b.mkv");
    EXPECT_EQ(continued.job.files[0].resumePieces, record.files[2].file.resumePieces);
    EXPECT_TRUE(continued.job.files[1].resumePieces.empty());
    EXPECT_EQ(continued.job.settings.outWidth, 1280);

    // The continued job's progress lands on the record's own files.
    JobSnapshot snapshot;
    snapshot.currentIndex = 1;
    snapshot.files.resize(2);
    snapshot.files[0].status = FileStatus::Converted;
    snapshot.files[0].outPath = "/o/b(0).mp4";
    snapshot.files[0].resumedAtSeconds = 300.0;
    snapshot.workPieces = {"/o/.c.mp4.part-1"};
    EXPECT_TRUE(ApplySnapshot(record, continued.recordIndex, snapshot));
    EXPECT_EQ(record.files[2].result.status, FileStatus::Converted);
    EXPECT_EQ(record.files[2].result.outPath, "/o/b(0).mp4");
    EXPECT_TRUE(record.files[2].file.resumePieces.empty());
    EXPECT_EQ(record.files[3].file.resumePieces, snapshot.workPieces);
    EXPECT_EQ(record.files[0].result.status, FileStatus::Converted);
    EXPECT_EQ(record.files[1].result.status, FileStatus::Failed);
    // Told again, or told only that a file starts: nothing a resume needs
    // has changed, so nothing is written.
    EXPECT_FALSE(ApplySnapshot(record, continued.recordIndex, snapshot));
    snapshot.workPieces.clear();
    EXPECT_FALSE(ApplySnapshot(record, continued.recordIndex, snapshot));
}

TranscodeJob TwoFileJob(const std::string& folder)
{
    TranscodeJob job;
    job.files.push_back(JobFile{"/v/a.avi", folder + "/a.mp4", 1.0});
    job.files.push_back(JobFile{"/v/b.avi", folder + "/b.mp4", 1.0});
    return job;
}

// Drives a recording as the worker would, up to the second file in work
// with one piece written; `end` then ends the job.
void RunFirstFileAndStartSecond(JobProgress& progress, const std::string& piece)
{
    progress.StartFile(0);
    FileResult converted;
    converted.status = FileStatus::Converted;
    converted.outPath = "/o/a.mp4";
    progress.FinishFile(0, converted);
    progress.StartFile(1);
    progress.SetWorkPieces({piece});
}

TEST(JobStateFile, AJobWhoseProcessWentIsOfferedOnceAndAnEndedJobNever)
{
    TempDir dir;
    const std::string state = dir.file("state");
    const TranscodeJob job = TwoFileJob(dir.path());
    const std::string piece = WorkFilePath(dir.file("b.mp4"), WorkFileKind::Piece, 0);
    std::ofstream(piece) << "fragments";

    {
        // Ended: by the user's stop or at the end of the list.
        JobRecording recording = RecordNewJob(job, state);
        ASSERT_TRUE(recording.listener);
        JobProgress progress(job.files, recording.listener);
        RunFirstFileAndStartSecond(progress, piece);
        progress.End(1);
    }
    EXPECT_FALSE(TakeInterruptedJob(state).has_value());

    {
        // The process dies: nothing tells the record the job ended.
        JobRecording recording = RecordNewJob(job, state);
        JobProgress progress(job.files, recording.listener);
        RunFirstFileAndStartSecond(progress, piece);
        // While it runs, no one else takes it.
        EXPECT_FALSE(TakeInterruptedJob(state).has_value());
    }
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(state);
    ASSERT_TRUE(interrupted.has_value());
    EXPECT_EQ(interrupted->record.files[0].result.status, FileStatus::Converted);
    EXPECT_EQ(interrupted->record.files[1].file.resumePieces, std::vector<std::string>{piece});
    // Held by this taker: not offered a second time meanwhile.
    EXPECT_FALSE(TakeInterruptedJob(state).has_value());
    EXPECT_FALSE(NothingLeft(*interrupted));

    // Forgotten: the record and the hidden piece go; nothing is offered again.
    const std::string visible = dir.file("visible.mp4");
    std::ofstream(visible) << "the user's";
    interrupted->record.files[1].file.resumePieces.push_back(visible);
    ForgetJob(std::move(*interrupted));
    EXPECT_FALSE(std::filesystem::exists(piece));
    EXPECT_TRUE(std::filesystem::exists(visible));
    EXPECT_FALSE(TakeInterruptedJob(state).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(state));
}

TEST(JobStateFile, AResumedJobKeepsItsRecordUntilItEndsAndASessionEndKeepsItForLater)
{
    TempDir dir;
    const std::string state = dir.file("state");
    const TranscodeJob job = TwoFileJob(dir.path());
    {
        JobRecording recording = RecordNewJob(job, state);
        JobProgress progress(job.files, recording.listener);
        RunFirstFileAndStartSecond(progress, WorkFilePath(dir.file("b.mp4"), WorkFileKind::Piece, 0));
    }
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(state);
    ASSERT_TRUE(interrupted.has_value());
    ResumedJob resumed = ResumeJob(std::move(*interrupted));
    ASSERT_EQ(resumed.job.files.size(), 1u);
    EXPECT_EQ(resumed.job.files[0].inPath, "/v/b.avi");
    EXPECT_EQ(resumed.recordIndex, std::vector<int>{1});
    {
        // Stopped because the session ends: kept, with the file in work's
        // pieces and no result.
        JobProgress progress(resumed.job.files, resumed.recording.listener);
        progress.StartFile(0);
        progress.SetWorkPieces({WorkFilePath(dir.file("b.mp4"), WorkFileKind::Piece, 1)});
        progress.End(0, JobPause::WorkKept);
    }
    resumed = ResumedJob{};
    interrupted = TakeInterruptedJob(state);
    ASSERT_TRUE(interrupted.has_value());
    EXPECT_EQ(interrupted->record.files[0].result.status, FileStatus::Converted);
    EXPECT_EQ(interrupted->record.files[1].result.status, FileStatus::Pending);
    EXPECT_EQ(interrupted->record.files[1].file.resumePieces,
              std::vector<std::string>{WorkFilePath(dir.file("b.mp4"), WorkFileKind::Piece, 1)});
}

TEST(JobStateFile, UnreadableRecordsAreRemovedAndNotOffered)
{
    TempDir dir;
    const std::string state = dir.file("state");
    std::filesystem::create_directories(state);
    std::ofstream(state + "/job-1-2.state") << "reelsmith-job 1\nsettings 0 0";
    std::ofstream(state + "/job-3-4.lock") << "";
    EXPECT_FALSE(TakeInterruptedJob(state).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(state));
}

}  // namespace

namespace {

void MakeOldFile(const std::string& path)
{
    std::ofstream(path) << "work";
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
}

}  // namespace

// What a process that died left in an output folder (a kill, a second
// Ctrl+C): the next job there removes the work files nothing will use, and
// spares the pieces a record names (the next resume continues them), a file
// another process is writing, a file only just made, and anything that is
// not a work file.
TEST(JobStateFile, TheNextJobInAFolderRemovesLeftoverWorkFilesOnly)
{
    TempDir dir;
    const std::string state = dir.file("state");
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    const std::string recorded = WorkFilePath(out + "/b.mp4", WorkFileKind::Piece, 0);
    {
        const TranscodeJob job = TwoFileJob(out);
        JobRecording recording = RecordNewJob(job, state);
        JobProgress progress(job.files, recording.listener);
        RunFirstFileAndStartSecond(progress, recorded);
    }
    const std::vector<std::string> leftovers = {WorkFilePath(out + "/c.mp4", WorkFileKind::Piece, 0),
                                                WorkFilePath(out + "/c.mp4", WorkFileKind::Piece, 2),
                                                WorkFilePath(out + "/c.mp4", WorkFileKind::Finishing, 0)};
    const std::string busy = WorkFilePath(out + "/d.mp4", WorkFileKind::Piece, 0);
    const std::string fresh = WorkFilePath(out + "/e.mp4", WorkFileKind::Piece, 0);
    const std::string visible = out + "/c.mp4.converting";
    const std::string target = dir.file("target.mp4");
    const std::string link = WorkFilePath(out + "/f.mp4", WorkFileKind::Piece, 0);
    for (const std::string& path : leftovers) {
        MakeOldFile(path);
    }
    for (const std::string& path : {recorded, busy, visible, target}) {
        MakeOldFile(path);
    }
    std::ofstream(fresh) << "work";
    std::filesystem::create_symlink(target, link);
    // Another process writing: it holds the file's lock.
    const int writer = ::open(busy.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    TranscodeJob next;
    next.files.push_back(JobFile{"/v/x.avi", out + "/x.mp4", 1.0});
    const JobRecording recording = RecordNewJob(next, state);
    for (const std::string& path : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    for (const std::string& path : {recorded, busy, fresh, visible, target}) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    ::close(writer);

    // The interrupted job still goes on from its piece.
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(state);
    ASSERT_TRUE(interrupted.has_value());
    const ResumedJob resumed = ResumeJob(std::move(*interrupted));
    ASSERT_EQ(resumed.job.files.size(), 1u);
    EXPECT_EQ(resumed.job.files[0].resumePieces, std::vector<std::string>{recorded});
    EXPECT_TRUE(std::filesystem::exists(recorded));
}

// A job an older run stopped for the session's end kept its file as a
// partial output: once the resume converts that file in full, the partial
// goes; anything else under another name stays.
TEST(JobStateFile, AResumedFileConvertedInFullTakesAwayItsEarlierPartial)
{
    TempDir dir;
    const std::string state = dir.file("state");
    const TranscodeJob job = TwoFileJob(dir.path());
    const std::string partial = dir.file("b.partial.mp4");
    const std::string other = dir.file("b.mp4.partial.txt");
    std::ofstream(partial) << "partial";
    std::ofstream(other) << "someone's";
    {
        JobRecording recording = RecordNewJob(job, state);
        JobProgress progress(job.files, recording.listener);
        RunFirstFileAndStartSecond(progress, WorkFilePath(dir.file("b.mp4"), WorkFileKind::Piece, 0));
        FileResult stopped;
        stopped.status = FileStatus::Stopped;
        stopped.outPath = partial;
        progress.FinishFile(1, stopped);
    }
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(state);
    ASSERT_TRUE(interrupted.has_value());
    ResumedJob resumed = ResumeJob(std::move(*interrupted));
    ASSERT_EQ(resumed.job.files.size(), 1u);
    {
        JobProgress progress(resumed.job.files, resumed.recording.listener);
        progress.StartFile(0);
        EXPECT_TRUE(std::filesystem::exists(partial));
        FileResult converted;
        converted.status = FileStatus::Converted;
        converted.outPath = dir.file("b.mp4");
        progress.FinishFile(0, converted);
        progress.End(1);
    }
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_TRUE(std::filesystem::exists(other));
}
