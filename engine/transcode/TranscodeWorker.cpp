// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeWorker.h"

#include <algorithm>
#include <optional>

#include "engine/copy/CopyFallback.h"
#include "engine/decode/DamagedData.h"
#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/output/FileOutput.h"
#include "engine/transcode/TranscodePacketLoop.h"
#include "engine/transcode/TranscodeSetup.h"

namespace {

// The length the source states, counted from the output's time 0: later
// than the container's start when a copied video starts at its first key
// frame.
double StatedFromOrigin(const TranscodeFile& file)
{
    const double stated = file.input.statedSeconds();
    const std::int64_t start = file.input.startTime();
    if (stated <= 0.0 || start == AV_NOPTS_VALUE || file.originUs == AV_NOPTS_VALUE) {
        return stated;
    }
    const double skipped = static_cast<double>(std::max<std::int64_t>(file.originUs - start, 0)) / AV_TIME_BASE;
    return std::max(stated - skipped, 0.0);
}

// What the file lost on the way: the damaged packets skipped, the damaged
// pictures concealed and packets the source marked damaged, and a source
// whose data ends before its stated length.
FileWarnings CollectWarnings(const TranscodeFile& file, bool stopped)
{
    FileWarnings warnings;
    // A copy decodes nothing: the packets the source marked damaged, which
    // the input counts for every stream (corruptPackets), are all it knows.
    warnings.damagedPackets =
        (file.video ? file.video->damagedPackets() : 0) + (file.audio ? file.audio->damagedPackets() : 0);
    warnings.concealedPictures = file.video ? file.video->concealedPictures() : 0;
    const SourceInput& input = file.input;
    warnings.corruptPackets = input.corruptPackets();
    ReadExtent read;
    read.packets = input.packetsReachSeconds();
    read.shown = std::max(input.videoReachSeconds(), input.audioReachSeconds());
    read.output = std::max(file.muxer.videoSeconds(), file.muxer.audioSeconds());
    if (!stopped) {
        warnings.cut = JudgeCut(input.readError() != 0, read, StatedFromOrigin(file));
    }
    return warnings;
}

// What a finished output must hold, and what went wrong with it so far.
struct FinishedOutput {
    OutputExpectation expected;
    FileFailure failure;
};

// Writes the trailer and closes the last piece, then joins the pieces; the
// file's status follows from what the output then holds. A disk too full
// for the trailer or the join leaves the pieces for a resume
// (file.pause).
FinishedOutput FinishOutput(TranscodeFile& file, FileResult& result)
{
    FinishedOutput finished;
    finished.failure = file.failure;
    // A stop that keeps the work and comes after the packet loop finds the
    // file whole: it is finished as converted, the job pauses after it.
    const bool stopped = file.stop.stop_requested() && !file.KeepsWorkOnStop();
    const int writeError = file.muxer.Finish();
    if (finished.failure.kind == FailureKind::None && writeError < 0) {
        finished.failure.kind = WriteFailureKind(writeError);
        finished.failure.error = writeError;
    }
    if (finished.failure.kind == FailureKind::None && !file.output.RoomToJoin()) {
        finished.failure.kind = FailureKind::DiskFull;
    }
    if (finished.failure.kind == FailureKind::None) {
        const int joined = file.output.Join(file.muxer.format(), file.muxer.keptMetadata());
        if (joined < 0) {
            finished.failure.kind = WriteFailureKind(joined);
            finished.failure.error = joined;
        }
    }
    if (finished.failure.kind == FailureKind::DiskFull) {
        file.output.RemoveJoined();
        file.pause = JobPause::DiskFull;
        return finished;
    }
    const SourceInput& input = file.input;
    finished.expected.videoSeconds = input.videoReachSeconds();
    finished.expected.audio = input.audioReachSeconds() > 0.0;
    finished.expected.audioSeconds = input.audioReachSeconds();
    finished.expected.stopped = stopped;
    result.warnings = CollectWarnings(file, stopped);
    if (file.video) {
        result.spared = file.video->spared();
    }
    result.copied = CopiedStreams{file.videoCopy.has_value(), file.audioCopy.has_value()};
    return finished;
}

// The joined output checked and published; the pieces go. A failed file
// leaves nothing behind.
void SettleResult(FinishedOutput finished, FileOutput& output, FileResult& result)
{
    FileFailure failure = std::move(finished.failure);
    if (failure.kind == FailureKind::None) {
        failure = output.CheckAndPublish(finished.expected);
    }
    if (failure.kind != FailureKind::None) {
        if (failure.detail.empty()) {
            failure.detail = LastFfmpegError();
        }
        result.failure = failure;
        result.status = FileStatus::Failed;
        result.copied = CopiedStreams{};
        output.RemoveJoined();
    } else {
        result.outPath = output.published();
        result.status = finished.expected.stopped ? FileStatus::Stopped : FileStatus::Converted;
    }
    output.RemovePieces();
}

// One try of the file; `fellBack` are the streams to encode although they
// fit. Also says what the try copied and how it failed, for the next.
struct FileTry {
    FileOutcome outcome;
    CopyTry copy;
};

FileTry ConvertOnce(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                    const CopiedStreams& fellBack, std::stop_token stop, const std::atomic<StopKind>* stopKind,
                    FileProgressSink& progress)
{
    FileTry tried;
    FileResult result;
    std::optional<TranscodeFile> file(std::in_place);
    file->stopKind = stopKind;
    const SetupOutcome setup = SetUpTranscodeFile(jobFile, settings, hooks, fellBack, std::move(stop), *file, result);
    tried.copy.copied = CopiedStreams{file->videoCopy.has_value(), file->audioCopy.has_value()};
    if (setup != SetupOutcome::Ready) {
        tried.copy.failure = result.failure;
        if (result.failure.kind == FailureKind::DiskFull) {
            tried.outcome = FileOutcome{std::nullopt, JobPause::DiskFull};
        } else {
            tried.outcome = FileOutcome{result};
        }
        return tried;
    }
    // A later run continues from these when this one never ends.
    progress.SetWorkPieces(file->output.pieces());
    progress.SetResumePoint(result.resumedAtSeconds);
    RunPacketLoop(*file, jobFile.endSeconds, progress);
    if (file->pause != JobPause::None) {
        tried.outcome = FileOutcome{std::nullopt, file->pause};
        return tried;
    }
    tried.copy.failedWrite = file->muxer.failedCopyWrite();
    FinishedOutput finished = FinishOutput(*file, result);
    if (file->pause != JobPause::None) {
        tried.outcome = FileOutcome{std::nullopt, file->pause};
        return tried;
    }
    // The coders and their buffers go before the check opens decoders of its
    // own, so the two never add up in memory.
    FileOutput output = std::move(file->output);
    file.reset();
    SettleResult(std::move(finished), output, result);
    tried.copy.failure = result.failure;
    if (result.status == FileStatus::Converted && settings.keepSourceDate) {
        // The output is whole either way: a date not kept is only a warning.
        result.warnings.dateNotKept = !output.KeepSourceDate(jobFile.inPath);
    }
    tried.outcome = FileOutcome{result};
    return tried;
}

}  // namespace

FileOutcome ConvertFile(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                        std::stop_token stop, const std::atomic<StopKind>* stopKind, FileProgressSink& progress)
{
    CopiedStreams fellBack;
    JobFile attempt = jobFile;
    for (;;) {
        FileTry tried = ConvertOnce(attempt, settings, hooks, fellBack, stop, stopKind, progress);
        std::optional<FileResult>& result = tried.outcome.result;
        const bool failed = result && result->status == FileStatus::Failed;
        const std::optional<CopiedStreams> next =
            failed && !stop.stop_requested() ? FallBackAfter(tried.copy, fellBack) : std::nullopt;
        if (!next) {
            if (result) {
                result->copied.videoFallback = fellBack.videoFallback;
                result->copied.audioFallback = fellBack.audioFallback;
            }
            return tried.outcome;
        }
        // The failed try removed its pieces: the next starts from the beginning.
        fellBack = *next;
        attempt.resumePieces.clear();
    }
}
