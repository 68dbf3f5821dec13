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

// Builds one record entry whose result starts out pointing at the planned output path. A test that
// needs the two paths to differ changes the result's path afterwards. The status defaults to
// Pending.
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

// A record caught mid-job: the first file is converted, the second is pending and already has two
// pieces on disk, and the third is untouched. The frame rate 30000/1001 and the length 600.04 have
// no short exact decimal form, so the exact double comparisons in ExpectSameRecord check that the
// text keeps enough digits to read back the same values.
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

// Compares the formatted texts first, then field by field. The text check alone would pass if
// FormatJobRecord left a field out of both texts; the direct checks catch that for the fields
// listed here. ASSERT_EQ on the sizes stops the test before the loop could index past the shorter
// list.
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
        // Only whether a cut is present is checked directly here. Its two bounds are covered only
        // as far as the formatted text includes them.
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

// Five records, each a state a saved job can be in: nothing done yet, pieces in work, finished
// with a failure and warnings, odd bytes in paths with a stopped file, and no files at all.
std::vector<RecordCase> RecordCases()
{
    std::vector<RecordCase> cases;
    JobRecord fresh = ThreeFiles();
    for (RecordedFile& entry : fresh.files) {
        // The result is reset to its defaults but given back the output path, so it matches what
        // Entry produces. With the pieces cleared as well, no file has any progress.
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
    // The detail holds a percent sign, a newline, a tab and a literal "%41". These must survive
    // the round trip without splitting the line or being read back as an escape.
    finished.files[1].result.failure.detail = "100% of\n nothing\t%41";
    finished.files[1].file.resumePieces.clear();
    finished.files[2].result.status = FileStatus::Converted;
    finished.files[2].result.warnings.damagedPackets = 3;
    finished.files[2].result.warnings.cut = SourceCut{4.0, 14.0};
    finished.files[2].result.resumedAtSeconds = 297.5;
    finished.files[2].result.warnings.dateNotKept = true;
    finished.files[2].result.warnings.concealedPictures = 4;
    finished.files[2].result.warnings.corruptPackets = 8;
    // The result's path differs from the planned one, so the record has to store it on its own.
    finished.files[2].result.outPath = "/o/c(0).mp4";
    cases.push_back({"FailedAndConvertedWithWarnings", finished});

    JobRecord odd;
    odd.settings.keepSourceSize = true;
    odd.settings.skipUnusedFrames = false;
    odd.settings.keepSourceDate = false;
    odd.settings.copyFitting = false;
    // The input path holds a space, a literal percent sequence, non-ASCII bytes, a newline and a
    // DEL byte. Each must be written so the record stays one entry per line.
    odd.files.push_back(Entry("/v/with space/%20 \xE6\x97\xA5\x0A\x7F.avi", "/o/x y.mp4", 0.0, FileStatus::Stopped));
    odd.files[0].result.stoppedPercent = 42;
    cases.push_back({"OddBytesInPathsAndStopped", odd});
    // An empty record must still format and parse, including its closing count line.
    cases.push_back({"NoFiles", JobRecord{}});
    return cases;
}

// Lets gtest print a failing case by its name instead of dumping the bytes of the JobRecord.
void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class JobRecordRoundTrip : public testing::TestWithParam<RecordCase> {};

TEST_P(JobRecordRoundTrip, ReadsBackWhatWasWritten)
{
    const JobRecord& record = GetParam().record;
    const std::string text = FormatJobRecord(record);
    // The format is text throughout, so no byte of the output may be NUL, even for paths holding
    // control bytes.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const std::optional<JobRecord> read = ParseJobRecord(text);
    ASSERT_TRUE(read.has_value()) << text;
    ExpectSameRecord(record, *read);
}

// The test names come from each case's name, which gtest requires to be made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(States, JobRecordRoundTrip, testing::ValuesIn(RecordCases()),
                         [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A record from before the concealed pictures were counted has two numbers
// fewer on each result line: it still reads, with none counted.
TEST(JobRecord, ReadsARecordWithoutTheConcealedCounts)
{
    // A nonzero damaged count on the first file checks that dropping the last two numbers leaves
    // the numbers before them in their places.
    JobRecord record = ThreeFiles();
    record.files[0].result.warnings.damagedPackets = 3;
    std::istringstream lines(FormatJobRecord(record));
    std::string older;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("result ")) {
            // ThreeFiles sets neither of the last two counts, so each result line ends in " 0 0".
            // Cutting those 4 characters gives the shorter line.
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
    // This is the start of the closing "end N" line. Several cases below cut or splice the text at
    // this point.
    const std::size_t endLine = good.rfind("end ");
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case breaks one rule of a whole record. Examples: "end 2" where three files are listed,
    // and text after the end line. The path cases replace the 8 bytes of "/v/a.avi" with a "%00"
    // escape, raw NUL and 0x01 bytes (a 9-byte string including the NUL), or a "%" with only one
    // digit after it.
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
    // Every broken text must be refused as a whole. None may give back a partial record.
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseJobRecord(c.text).has_value()) << c.name;
    }
}

// A record from before streams could be copied lacks the flag: its job goes
// on encoding every stream.
TEST(JobRecord, ARecordWithoutTheCopyFlagEncodesEverything)
{
    const std::string text = FormatJobRecord(ThreeFiles());
    // The settings line ends in the copy flag. ThreeFiles leaves that flag at its default, which
    // is written as " 1"; the last line of this test shows it reads back true. Stepping back two
    // characters from the newline finds it.
    const std::size_t flag = text.find('\n', text.find("settings ")) - 2;
    ASSERT_EQ(text.substr(flag, 2), " 1");
    const std::optional<JobRecord> read = ParseJobRecord(text.substr(0, flag) + text.substr(flag + 2));
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->settings.copyFitting);
    // The sample rate still reads correctly, so dropping the last field shifts none of the others.
    EXPECT_EQ(read->settings.sampleRate, 48000);
    EXPECT_TRUE(ParseJobRecord(text)->settings.copyFitting);
}

TEST(JobRecord, ContinuingSkipsFilesThatAreDoneAndKeepsThePiecesOfTheFileInWork)
{
    JobRecord record = ThreeFiles();
    // The inserted failed file makes the record Converted, Failed, b (pending, with pieces), c
    // (pending). Continuing skips the first two. recordIndex maps the continued job's positions 0
    // and 1 back to record positions 2 and 3.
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
    // Snapshot indexes count within the continued job. File 0's result lands on record file 2, and
    // the current file 1 (record file 3) takes the work pieces.
    snapshot.currentIndex = 1;
    snapshot.files.resize(2);
    snapshot.files[0].status = FileStatus::Converted;
    snapshot.files[0].outPath = "/o/b(0).mp4";
    snapshot.files[0].resumedAtSeconds = 300.0;
    snapshot.workPieces = {"/o/.c.mp4.part-1"};
    EXPECT_TRUE(ApplySnapshot(record, continued.recordIndex, snapshot));
    EXPECT_EQ(record.files[2].result.status, FileStatus::Converted);
    EXPECT_EQ(record.files[2].result.outPath, "/o/b(0).mp4");
    // Once b is converted its pieces are dropped from the record, so a later resume will not
    // continue them.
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

}  // namespace
