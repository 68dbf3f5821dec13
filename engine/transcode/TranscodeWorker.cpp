// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeWorker.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <memory>
#include <optional>

#include "engine/decode/DamagedData.h"
#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/output/FileDate.h"
#include "engine/output/OutputCheck.h"
#include "engine/output/PieceJoin.h"
#include "engine/output/ResumePoint.h"
#include "engine/output/WorkFiles.h"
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

// A converted file's output once its pieces are joined: where it is (a
// hidden name until it is published), what it must hold, and what went
// wrong with it so far.
struct FinishedOutput {
    std::unique_ptr<OutputFile> file;  // the joined output; nullptr when it was not made
    std::vector<std::string> pieces;
    OutputExpectation expected;
    FileFailure failure;
};

// Joins the pieces into an ordinary MP4 with its index in front, under a
// hidden name beside them. 0, or the AVERROR code.
int JoinOutput(const JobHooks& hooks, const JobFile& jobFile, const TranscodeFile& file, FinishedOutput& finished)
{
    auto joined = std::make_unique<OutputFile>();
    int code = joined->CreateFirstFree(
        [&jobFile](int number) { return WorkFilePath(jobFile.outPath, WorkFileKind::Finishing, number); },
        hooks.outputWrite);
    if (code < 0) {
        return code;
    }
    finished.file = std::move(joined);
    code = JoinPieces(file.pieces, file.muxer.format(), file.muxer.keptMetadata(), *finished.file);
    const int closed = finished.file->Close();
    return code < 0 ? code : closed;
}

// The joined output is a second copy of the pieces: true when the output's
// disk has room for it (or its room cannot be told; the join then finds out).
bool RoomToJoin(const std::vector<std::string>& pieces)
{
    std::uintmax_t bytes = 0;
    for (const std::string& piece : pieces) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(piece, error);
        bytes += error ? 0 : size;
    }
    if (pieces.empty()) {
        return true;
    }
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(std::filesystem::path(pieces.back()).parent_path(), error);
    return error || space.available >= bytes;
}

// Writes the trailer and closes the last piece, then joins the pieces; the
// file's status follows from what the output then holds. A disk too full
// for the trailer or the join leaves the pieces for a resume
// (file.pause).
FinishedOutput FinishOutput(const JobHooks& hooks, const JobFile& jobFile, TranscodeFile& file, FileResult& result)
{
    FinishedOutput finished;
    finished.failure = file.failure;
    const bool stopped = file.stop.stop_requested();
    const int writeError = file.muxer.Finish();
    if (finished.failure.kind == FailureKind::None && writeError < 0) {
        finished.failure.kind = WriteFailureKind(writeError);
        finished.failure.error = writeError;
    }
    finished.pieces = file.pieces;
    if (finished.failure.kind == FailureKind::None && !RoomToJoin(file.pieces)) {
        finished.failure.kind = FailureKind::DiskFull;
    }
    if (finished.failure.kind == FailureKind::None) {
        const int joined = JoinOutput(hooks, jobFile, file, finished);
        if (joined < 0) {
            finished.failure.kind = WriteFailureKind(joined);
            finished.failure.error = joined;
        }
    }
    if (finished.failure.kind == FailureKind::DiskFull) {
        if (finished.file) {
            finished.file->Remove();
            finished.file.reset();
        }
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

// The joined output checked, then given its name (a stopped file's says it
// is partial) by a rename that never replaces a file; the pieces go. A
// failed file leaves nothing behind.
void SettleResult(FinishedOutput finished, const JobFile& jobFile, FileResult& result)
{
    FileFailure failure = std::move(finished.failure);
    if (failure.kind == FailureKind::None) {
        failure = CheckOutput(finished.file->path(), finished.expected);
    }
    if (failure.kind == FailureKind::None) {
        const std::string first = finished.expected.stopped ? PartialOutputPath(jobFile.outPath) : jobFile.outPath;
        std::string published;
        const int renamed = PublishOutput(finished.file->path(), first, published);
        if (renamed < 0) {
            NoteFailure(failure, FailureKind::OutputCreate, renamed);
        } else {
            result.outPath = published;
        }
    }
    if (failure.kind != FailureKind::None) {
        if (failure.detail.empty()) {
            failure.detail = LastFfmpegError();
        }
        result.failure = failure;
        result.status = FileStatus::Failed;
        result.copied = CopiedStreams{};
        if (finished.file) {
            finished.file->Remove();
        }
    } else {
        result.status = finished.expected.stopped ? FileStatus::Stopped : FileStatus::Converted;
    }
    RemovePieces(finished.pieces);
}

}  // namespace

FileOutcome ConvertFile(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                        std::stop_token stop, const std::atomic<StopKind>* stopKind, FileProgressSink& progress)
{
    FileResult result;
    std::optional<TranscodeFile> file(std::in_place);
    file->stopKind = stopKind;
    if (SetUpTranscodeFile(jobFile, settings, hooks, std::move(stop), *file, result) != SetupOutcome::Ready) {
        if (result.failure.kind == FailureKind::DiskFull) {
            return FileOutcome{std::nullopt, JobPause::DiskFull};
        }
        return FileOutcome{result};
    }
    // A later run continues from these when this one never ends.
    progress.SetWorkPieces(file->pieces);
    progress.SetResumePoint(result.resumedAtSeconds);
    RunPacketLoop(*file, jobFile.endSeconds, progress);
    if (file->pause != JobPause::None) {
        return FileOutcome{std::nullopt, file->pause};
    }
    FinishedOutput finished = FinishOutput(hooks, jobFile, *file, result);
    if (file->pause != JobPause::None) {
        return FileOutcome{std::nullopt, file->pause};
    }
    // The coders and their buffers go before the check opens decoders of its
    // own, so the two never add up in memory.
    file.reset();
    SettleResult(std::move(finished), jobFile, result);
    if (result.status == FileStatus::Converted && settings.keepSourceDate) {
        // The output is whole either way: a date not kept is only a warning.
        result.warnings.dateNotKept = !KeepSourceDate(jobFile.inPath, result.outPath);
    }
    return FileOutcome{result};
}
