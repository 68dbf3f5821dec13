// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeSetup.h"

#include <algorithm>
#include <memory>

#include "engine/copy/CopyChoice.h"
#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/output/ResumePoint.h"
#include "engine/probe/SourceChecks.h"
#include "engine/transcode/TranscodeResume.h"

namespace {

SetupOutcome Fail(TranscodeFile& file, FileResult& result, FailureKind kind, int error)
{
    result.status = FileStatus::Failed;
    result.failure.kind = kind;
    result.failure.error = error;
    result.failure.detail = LastFfmpegError();
    file.muxer.RemoveFile();
    // A full disk pauses the job: an earlier run's pieces are kept for the
    // resume once there is room.
    if (kind != FailureKind::DiskFull) {
        file.output.RemovePieces();
    }
    return SetupOutcome::Failed;
}

// A path for each stream the input converts, in the input's order: a copy
// path for a stream copied, else its decoder open. 0, or the AVERROR code
// of the decoder that did not open.
int OpenPaths(TranscodeFile& file, const CopyChoice& copies)
{
    SourceInput& input = file.input;
    file.originUs = copies.originUs;
    input.SetOrigin(copies.originUs);
    for (const std::int32_t index : input.ConvertedStreams()) {
        AVStream& stream = *input.format().streams[index];
        const bool video = index == input.videoIndex();
        if (video ? copies.video : copies.audio) {
            (video ? file.videoCopy : file.audioCopy).emplace(stream, copies.originUs);
            continue;
        }
        StreamDecoder decoder;
        const int opened = decoder.Open(input.format(), stream);
        if (opened < 0) {
            return opened;
        }
        if (index == input.videoIndex()) {
            file.video.emplace(std::move(decoder), stream, input.startTime(), input.maxGapUs());
        } else {
            // The output's time 0 is the copied video's first picture, when it is copied.
            file.audio.emplace(std::move(decoder), stream, copies.originUs, input.maxGapUs());
        }
    }
    return 0;
}

// The output streams and their encoders, in the input's order.
bool OpenEncoders(TranscodeFile& file, const JobSettings& settings)
{
    for (const std::int32_t index : file.input.ConvertedStreams()) {
        const bool video = index == file.input.videoIndex();
        std::optional<CopyPath>& copy = video ? file.videoCopy : file.audioCopy;
        const bool opened = copy    ? copy->OpenOutput(file.muxer)
                            : video ? file.video->OpenEncoder(file.muxer, settings)
                                    : file.audio->OpenEncoder(file.muxer, settings);
        if (!opened) {
            return false;
        }
    }
    return true;
}

// Where the output ends: the converted streams' stated ends, from the
// source's start. Not the container's length, which a chapter track or an
// unused stream may make longer.
std::int64_t OutputEndUs(const SourceInput& input)
{
    const AVFormatContext& format = input.format();
    const std::int64_t startUs = format.start_time != AV_NOPTS_VALUE ? format.start_time : 0;
    std::int64_t endUs = 0;
    for (const std::int32_t index : input.ConvertedStreams()) {
        const AVStream& stream = *format.streams[index];
        if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0) {
            continue;
        }
        const std::int64_t streamStart = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
        endUs =
            std::max(endUs, av_rescale_q(streamStart + stream.duration, stream.time_base, AV_TIME_BASE_Q) - startUs);
    }
    if (endUs > 0) {
        return endUs;
    }
    return format.duration > 0 ? format.duration : kUnknownEndUs;
}

// The source's description as the output keeps it, chapters cut where the
// output ends.
OutputMetadata SourceMetadataToKeep(const SourceInput& input)
{
    return ChooseOutputMetadata(ReadSourceDescription(input.format(), input.ConvertedStreams()), OutputEndUs(input));
}

bool AllocateBuffers(TranscodeFile& file)
{
    return (!file.video || file.video->AllocateFrames()) && (!file.audio || file.audio->AllocateFrames()) &&
           file.input.AllocatePacket() && file.muxer.AllocatePacket();
}

// Continues from the pieces an interrupted run left, when they can be; the
// pieces that cannot be continued are removed and the file starts afresh.
void ResumeIfPossible(const std::vector<std::string>& pieces, TranscodeFile& file, FileResult& result)
{
    if (pieces.empty()) {
        return;
    }
    const std::optional<ResumePoint> point = ReadResumePoint(pieces);
    if (point && ContinueFrom(*point, file, result.resumedAtSeconds)) {
        RemovePieces(point->emptyPieces);
        return;
    }
    result.resumedAtSeconds = 0.0;
    RemovePieces(pieces);
}

}  // namespace

SetupOutcome SetUpTranscodeFile(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                                const CopiedStreams& fellBack, std::stop_token stop, TranscodeFile& file,
                                FileResult& result)
{
    file.stop = std::move(stop);
    file.abandonWhen = hooks.abandonWhen;
    file.muxer.RefuseCopiedWhen(hooks.refuseCopiedPacket);
    file.output = FileOutput(jobFile.outPath, hooks.outputWrite);
    ClearLastFfmpegError();
    result = FileResult{};
    result.outPath = jobFile.outPath;

    // A pipe or device would block the worker, maybe for ever.
    if (CheckSourcePath(jobFile.inPath) == SourcePathKind::NotAFile) {
        return Fail(file, result, FailureKind::NotAFile, 0);
    }
    int code = file.input.Open(jobFile.inPath);
    if (code < 0) {
        return Fail(file, result, FailureKind::CannotOpen, code);
    }
    code = OpenPaths(file, ChooseCopies(jobFile.inPath, file.input, settings, fellBack));
    if (code < 0) {
        return Fail(file, result, FailureKind::CodecSetup, code);
    }
    av_dump_format(&file.input.format(), 0, jobFile.inPath.c_str(), 0);
    // Without a picture to convert the output would hold no video.
    if (!file.video && !file.videoCopy) {
        return Fail(file, result, FailureKind::NoVideo, 0);
    }
    // Encrypted pictures and sound decode to noise.
    if (file.input.IsCopyProtected()) {
        return Fail(file, result, FailureKind::CopyProtected, 0);
    }

    code = file.muxer.Create();
    if (code < 0) {
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    if (!OpenEncoders(file, settings)) {
        return Fail(file, result, FailureKind::CodecSetup, 0);
    }
    code = file.muxer.KeepSourceMetadata(SourceMetadataToKeep(file.input));
    if (code < 0) {
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    ResumeIfPossible(jobFile.resumePieces, file, result);
    std::unique_ptr<OutputFile> piece;
    code = file.output.CreatePiece(piece);
    if (code < 0) {
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    file.muxer.WriteTo(std::move(piece));
    code = file.muxer.WriteHeader();
    if (code < 0) {
        const int writeError = file.muxer.headerWriteError();
        return Fail(file, result, WriteFailureKind(writeError < 0 ? writeError : code), code);
    }

    if (file.audio) {
        file.audio->UseDecoderFormat();
    }
    if (!AllocateBuffers(file)) {
        return Fail(file, result, FailureKind::CodecSetup, AVERROR(ENOMEM));
    }
    return SetupOutcome::Ready;
}
