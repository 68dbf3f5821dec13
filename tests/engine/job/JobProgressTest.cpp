// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/job/TranscodeJob.h"

// The one place a job's worker and watchers share: what the worker reports
// is what a snapshot shows, whole.
TEST(JobProgress, SnapshotsShowWhatTheWorkerReported)
{
    JobProgress progress({{"/in/a.avi", "/out/a.mp4", 2.5}, {"/in/b.avi", "/out/b.mp4", 0.0}});
    JobSnapshot before = progress.Snapshot();
    EXPECT_EQ(before.currentIndex, -1);
    EXPECT_FALSE(before.ended);
    ASSERT_EQ(before.files.size(), 2u);
    EXPECT_EQ(before.files[1].status, FileStatus::Pending);
    EXPECT_EQ(before.files[1].outPath, "/out/b.mp4");

    progress.StartFile(0);
    progress.SetPercent(40);
    FileResult failed;
    failed.status = FileStatus::Failed;
    failed.failure.kind = FailureKind::DiskFull;
    failed.outPath = "/out/a(0).mp4";
    progress.FinishFile(0, failed);
    progress.StartFile(1);
    const JobSnapshot during = progress.Snapshot();
    EXPECT_EQ(during.currentIndex, 1);
    EXPECT_EQ(during.percent, 0);  // a new file starts from 0 %, never from the last file's figure
    EXPECT_EQ(during.files[0].failure.kind, FailureKind::DiskFull);
    EXPECT_EQ(during.files[0].outPath, "/out/a(0).mp4");

    progress.End(2);
    EXPECT_TRUE(progress.Snapshot().ended);
    EXPECT_EQ(progress.Snapshot().currentIndex, 2);
}

// A file continued from an interrupted run shows where it really is, but its
// seconds before the resume point were not this job's work: the time left is
// measured from the work alone.
TEST(JobProgress, AResumedFilesEarlierSecondsAreNotThisJobsWork)
{
    JobProgress progress({{"/in/a.avi", "/out/a.mp4", 20.0}, {"/in/b.avi", "/out/b.mp4", 600.0}});
    progress.StartFile(0);
    progress.SetFileProgress(100, 20.0);
    progress.StartFile(1);
    progress.SetResumePoint(300.0);
    progress.SetFileProgress(51, 306.0);
    JobSnapshot snapshot = progress.Snapshot();
    EXPECT_DOUBLE_EQ(snapshot.fileDoneSeconds, 306.0);
    EXPECT_DOUBLE_EQ(snapshot.jobDoneSeconds, 26.0);
    progress.SetFileProgress(100, 600.0);
    progress.StartFile(2);
    snapshot = progress.Snapshot();
    EXPECT_DOUBLE_EQ(snapshot.jobDoneSeconds, 320.0);
}
