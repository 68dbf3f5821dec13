// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeWorker.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/decode/DamagedData.h"
#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/output/FileDate.h"
#include "engine/output/OutputCheck.h"
#include "engine/transcode/TranscodePacketLoop.h"
#include "engine/transcode/TranscodeSetup.h"

namespace {

// What the file lost on the way: the damaged packets skipped, and a source
// whose data ends before its stated length.
FileWarnings CollectWarnings(const TranscodeFile& file, bool stopped)
{
    FileWarnings warnings;
    warnings.damagedPackets = file.video->damagedPackets() + (file.audio ? file.audio->damagedPackets() : 0);
    const SourceInput& input = file.input;
    const double read = std::max(input.videoReachSeconds(), input.audioReachSeconds());
    const AVFormatContext& format = input.format();
    const bool statedLength = format.duration != AV_NOPTS_VALUE && format.duration > 0 &&
                              format.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    const double stated = statedLength ? static_cast<double>(format.duration) / AV_TIME_BASE : 0.0;
    if (!stopped && EndsEarly(input.readError() != 0, read, stated)) {
        warnings.cut = SourceCut{read, stated};
    }
    return warnings;
}

// A converted file's output after its trailer: where it is, what it must
// hold, and what went wrong with it so far.
struct FinishedOutput {
    std::unique_ptr<OutputFile> file;
    OutputExpectation expected;
    FileFailure failure;
};

// Writes the trailer and closes the output; the file's status follows from
// what the output then holds.
FinishedOutput FinishOutput(TranscodeFile& file, FileResult& result)
{
    FinishedOutput finished;
    finished.failure = file.failure;
    const bool stopped = file.stop.stop_requested();
    const int writeError = file.muxer.Finish();
    if (finished.failure.kind == FailureKind::None && writeError < 0) {
        finished.failure.kind = WriteFailureKind(writeError);
        finished.failure.error = writeError;
    }
    const SourceInput& input = file.input;
    finished.expected.videoSeconds = input.videoReachSeconds();
    finished.expected.audio = input.audioReachSeconds() > 0.0;
    finished.expected.audioSeconds = input.audioReachSeconds();
    finished.expected.stopped = stopped;
    result.warnings = CollectWarnings(file, stopped);
    result.spared = file.video->spared();
    finished.file = file.muxer.TakeFile();
    return finished;
}

// The finished output checked; a failed file's output (ours: it was made
// exclusively) is removed, a stopped one's is kept.
void SettleResult(FinishedOutput finished, FileResult& result)
{
    FileFailure failure = std::move(finished.failure);
    if (failure.kind == FailureKind::None) {
        failure = CheckOutput(finished.file->path(), finished.expected);
    }
    if (failure.kind != FailureKind::None) {
        if (failure.detail.empty()) {
            failure.detail = LastFfmpegError();
        }
        result.failure = failure;
        result.status = FileStatus::Failed;
        finished.file->Remove();
    } else {
        result.status = finished.expected.stopped ? FileStatus::Stopped : FileStatus::Converted;
    }
}

FileResult ConvertFile(const TranscodeJob& job, int index, std::stop_token stop, JobProgress& progress)
{
    FileResult result;
    std::optional<TranscodeFile> file(std::in_place);
    if (SetUpTranscodeFile(job, index, std::move(stop), *file, result) != SetupOutcome::Ready) {
        return result;
    }
    RunPacketLoop(*file, job.files[static_cast<std::size_t>(index)].endSeconds, progress);
    FinishedOutput finished = FinishOutput(*file, result);
    // The coders and their buffers go before the check opens decoders of its
    // own, so the two never add up in memory.
    file.reset();
    SettleResult(std::move(finished), result);
    if (result.status == FileStatus::Converted && job.settings.keepSourceDate) {
        // The output is whole either way: a date not kept is only a warning.
        result.warnings.dateNotKept =
            !KeepSourceDate(job.files[static_cast<std::size_t>(index)].inPath, result.outPath);
    }
    return result;
}

}  // namespace

void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop)
{
    const int count = static_cast<int>(job.files.size());
    int index = 0;
    // One file's failure never ends the job: only a stop and the end of the
    // list do. A stop before a file begins leaves it Pending.
    for (; index < count; ++index) {
        progress.StartFile(index);
        if (stop.stop_requested()) {
            break;
        }
        progress.FinishFile(index, ConvertFile(job, index, stop, progress));
    }
    progress.End(index);
}
