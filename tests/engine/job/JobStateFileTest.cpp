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

#include "engine/job/JobRecord.h"
#include "engine/job/JobResume.h"
#include "engine/job/JobStateFile.h"
#include "engine/output/WorkFiles.h"
#include "tests/support/TempDir.h"

namespace {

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
