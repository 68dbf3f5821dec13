#include "TranscodeWorker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FfmpegLog.h"
#include "OutputCheck.h"
#include "TranscodePacketLoop.h"
#include "TranscodeSetup.h"

namespace {

// The one worker thread of the engine, beside the one record. Never
// destroyed, like the record, so it cannot end the process while joinable.
struct WorkerThreadOwner {
    std::thread thread;
    std::atomic<bool> running{false};
    std::mutex end_mutex;  // with `ended`: tells waiters the procedure has returned
    std::condition_variable ended;
};

WorkerThreadOwner& Worker()
{
    static WorkerThreadOwner* const owner = new WorkerThreadOwner();
    return *owner;
}

// Trailer, close and check; then the file's status. A failed file's output
// (ours: it was made exclusively) is removed; a stopped one's is kept.
void FinishFile(AVConvertContext& context, TranscodeFile& file, int index)
{
    const bool stopped = context.stop_requested.load();
    FileFailure failure = file.failure;
    const int trailer = av_write_trailer(file.out_format.get());
    const int closed = file.output_file->Close();
    const int writeError = file.mux_error < 0 ? file.mux_error : (trailer < 0 ? trailer : closed);
    if (failure.kind == FailureKind::None && writeError < 0) {
        failure.kind = WriteFailureKind(writeError);
        failure.error = writeError;
    }
    if (failure.kind == FailureKind::None) {
        OutputExpectation expected;
        expected.videoSeconds = file.source_end_seconds[0];
        expected.audio = file.source_end_seconds[1] > 0.0;
        expected.audioSeconds = file.source_end_seconds[1];
        expected.stopped = stopped;
        failure = CheckOutput(file.output_file->path(), expected);
    }
    const std::size_t slot = static_cast<std::size_t>(index);
    if (failure.kind != FailureKind::None) {
        if (failure.detail.empty()) {
            failure.detail = LastFfmpegError();
        }
        context.failures[slot] = failure;
        file.output_file->Remove();
        SetFileStatus(context, index, FileStatus::Failed);
    } else {
        SetFileStatus(context, index, stopped ? FileStatus::Stopped : FileStatus::Converted);
    }
    ReleaseTranscodeFile(context, file);
}

} // namespace

void TranscodeWorker(AVConvertContext& context)
{
    for (int i = 0; i < context.file_count; ++i) {
        SetFileStatus(context, i, FileStatus::Pending);
    }
    context.current_index.store(0);
    TranscodeFile file;
    // One file's failure never ends the job: only a stop and the end of the
    // list do.
    while (context.current_index.load() < context.file_count) {
        const int index = context.current_index.load();
        const SetupOutcome setup = SetUpTranscodeFile(context, file, index);
        if (setup == SetupOutcome::Stopped) {
            return;
        }
        if (setup == SetupOutcome::Ready) {
            RunPacketLoop(context, file, index);
            FinishFile(context, file, index);
        }
        // The next file starts from 0 %, never from this file's figure.
        context.progress_percent.store(0);
        context.current_index.store(index + 1);
    }
}

void StartTranscodeWorker(AVConvertContext& context)
{
    WaitForTranscodeWorker();
    WorkerThreadOwner& worker = Worker();
    worker.running.store(true);
    worker.thread = std::thread([&context, &worker] {
        TranscodeWorker(context);
        {
            const std::lock_guard lock(worker.end_mutex);
            worker.running.store(false);
        }
        worker.ended.notify_all();
    });
}

void WaitForTranscodeWorker()
{
    std::thread& thread = Worker().thread;
    if (thread.joinable()) {
        thread.join();
    }
}

bool IsTranscodeWorkerRunning()
{
    return Worker().running.load();
}

bool WaitForTranscodeWorkerEnd(std::chrono::milliseconds limit)
{
    WorkerThreadOwner& worker = Worker();
    std::unique_lock lock(worker.end_mutex);
    return worker.ended.wait_for(lock, limit, [&worker] { return !worker.running.load(); });
}
