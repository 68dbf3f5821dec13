#include "engine/transcode/TranscodeWorker.h"

#include <algorithm>
#include <memory>

#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/output/OutputCheck.h"
#include "engine/decode/DamagedData.h"
#include "engine/transcode/TranscodePacketLoop.h"
#include "engine/transcode/TranscodeSetup.h"

namespace {

// What the file lost on the way: the damaged packets skipped, and a source
// whose data ends before its stated length.
FileWarnings CollectWarnings(const TranscodeFile& file, bool stopped)
{
    FileWarnings warnings;
    warnings.damagedPackets = file.damaged_packets;
    const double read = std::max(file.source_end_seconds[0], file.source_end_seconds[1]);
    const AVFormatContext& input = *file.in_format;
    const bool statedLength = input.duration != AV_NOPTS_VALUE && input.duration > 0 &&
                              input.duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    const double stated = statedLength ? static_cast<double>(input.duration) / AV_TIME_BASE : 0.0;
    if (!stopped && EndsEarly(file.read_error != 0, read, stated)) {
        warnings.cut = SourceCut{read, stated};
    }
    return warnings;
}

// Trailer, close and check; then the file's status. A failed file's output
// (ours: it was made exclusively) is removed; a stopped one's is kept.
void FinishFile(TranscodeFile& file, FileResult& result)
{
    const bool stopped = file.stop.stop_requested();
    FileFailure failure = file.failure;
    const int trailer = av_write_trailer(file.out_format.get());
    const int closed = file.output_file->Close();
    const int writeError = file.mux_error < 0 ? file.mux_error : (trailer < 0 ? trailer : closed);
    if (failure.kind == FailureKind::None && writeError < 0) {
        failure.kind = WriteFailureKind(writeError);
        failure.error = writeError;
    }
    OutputExpectation expected;
    expected.videoSeconds = file.source_end_seconds[0];
    expected.audio = file.source_end_seconds[1] > 0.0;
    expected.audioSeconds = file.source_end_seconds[1];
    expected.stopped = stopped;
    result.warnings = CollectWarnings(file, stopped);
    // The coders and their buffers go before the check opens decoders of its
    // own, so the two never add up in memory.
    const std::unique_ptr<OutputFile> output = std::move(file.output_file);
    ReleaseTranscodeFile(file);
    if (failure.kind == FailureKind::None) {
        failure = CheckOutput(output->path(), expected);
    }
    if (failure.kind != FailureKind::None) {
        if (failure.detail.empty()) {
            failure.detail = LastFfmpegError();
        }
        result.failure = failure;
        result.status = FileStatus::Failed;
        output->Remove();
    } else {
        result.status = stopped ? FileStatus::Stopped : FileStatus::Converted;
    }
}

}  // namespace

void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop)
{
    const int count = static_cast<int>(job.files.size());
    TranscodeFile file;
    int index = 0;
    // One file's failure never ends the job: only a stop and the end of the
    // list do.
    for (; index < count; ++index) {
        progress.StartFile(index);
        FileResult result;
        const SetupOutcome setup = SetUpTranscodeFile(job, index, stop, file, result);
        if (setup == SetupOutcome::Stopped) {
            break;
        }
        if (setup == SetupOutcome::Ready) {
            RunPacketLoop(file, job.files[static_cast<std::size_t>(index)].endSeconds, progress);
            FinishFile(file, result);
        }
        progress.FinishFile(index, std::move(result));
    }
    progress.End(index);
}
