#include "TranscodeWorker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

void FinishFile(AVConvertContext& context, TranscodeFile& file, int index)
{
    if (file.header_written) {
        av_write_trailer(file.out_format.get());
    }
    if (!context.stop_requested.load() && !file.failed) {
        SetFileStatus(context, index, FileStatus::Converted);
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
    while (context.current_index.load() < context.file_count) {
        const int index = context.current_index.load();
        const SetupOutcome setup = SetUpTranscodeFile(context, file, index);
        if (setup == SetupOutcome::Stopped || setup == SetupOutcome::EndJob) {
            return;
        }
        if (setup == SetupOutcome::Ready) {
            const LoopOutcome loop = RunPacketLoop(context, file, index);
            FinishFile(context, file, index);
            if (loop == LoopOutcome::EndJob) {
                return;
            }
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
