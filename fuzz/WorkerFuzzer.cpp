// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes converted as a one-file job through the whole worker: set-up,
// packet loop, video and audio paths, encoders, muxer and the check of the
// finished output. Bounded so each run stays short whatever the file
// claims: a small output at a low rate, and a stop request (the job's own
// stop token) after a second of work or 512 KiB of output.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unistd.h>

#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/job/TranscodeRunner.h"
#include "fuzz/FfmpegAllocations.h"
#include "fuzz/FuzzFolder.h"

namespace {

constexpr auto kWorkLimit = std::chrono::seconds(1);
constexpr long long kOutputLimitBytes = 512 * 1024;

// The output's write function takes no context: the limit lives here.
std::atomic<long long> outputBytes{0};
std::atomic<std::stop_source*> outputStop{nullptr};

ssize_t LimitedWrite(int fd, const void* bytes, size_t count)
{
    if (outputBytes.fetch_add(static_cast<long long>(count)) + static_cast<long long>(count) > kOutputLimitBytes) {
        if (std::stop_source* stop = outputStop.load()) {
            stop->request_stop();
        }
    }
    return ::write(fd, bytes, count);
}

// The last byte picks the panel's choices, so the seeds stay plain media
// files and a mutation of one byte changes them: fixed or same-as-source
// rate, quality and size.
JobSettings SettingsFor(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    JobSettings settings;
    settings.outWidth = 64;
    settings.outHeight = 48;
    settings.outFrameRate = (choice & 1) != 0 ? 0.0 : 8.0;
    settings.videoBitRate = (choice & 2) != 0 ? 0 : 100000;
    settings.keepSourceSize = (choice & 4) != 0;
    if (settings.keepSourceSize) {
        settings.outWidth = 0;
        settings.outHeight = 0;
    }
    settings.audioBitRate = 64000;
    settings.sampleRate = (choice & 8) != 0 ? 44100 : 22050;
    return settings;
}

bool Exists(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    RouteFfmpegLog(false);
    CapFfmpegAllocations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzFolder folder;
    TranscodeJob job;
    job.settings = SettingsFor(data, size);
    job.files.push_back(JobFile{folder.Write("source", data, size), folder.PathOf("out.mp4"), 1.0});
    job.hooks.outputWrite = LimitedWrite;

    std::stop_source stop;
    outputBytes = 0;
    outputStop = &stop;
    std::mutex mutex;
    std::condition_variable_any never;
    std::jthread watchdog([&](std::stop_token finished) {
        std::unique_lock lock(mutex);
        never.wait_for(lock, finished, kWorkLimit, [] { return false; });
        if (!finished.stop_requested()) {
            stop.request_stop();
        }
    });
    JobProgress progress(job.files);
    RunTranscodeJob(job, progress, stop.get_token());
    watchdog.request_stop();
    watchdog.join();
    outputStop = nullptr;

    const JobSnapshot snapshot = progress.Snapshot();
    if (!snapshot.ended || snapshot.files.size() != 1) {
        std::abort();
    }
    const FileResult& result = snapshot.files[0];
    // A failed file leaves no output behind; a converted or stopped one keeps it.
    const bool kept = Exists(result.outPath);
    const bool stopped = stop.stop_requested();
    switch (result.status) {
    case FileStatus::Converted:
        if (!kept) {
            std::abort();
        }
        break;
    case FileStatus::Stopped:
        if (!kept || !stopped) {
            std::abort();
        }
        break;
    case FileStatus::Failed:
        if (kept) {
            std::abort();
        }
        break;
    case FileStatus::Pending:
        // Only a stop before the file started leaves it unstarted.
        if (!stopped) {
            std::abort();
        }
        break;
    }
    // Whatever the end, no work file (hidden piece or joined file) is left.
    if (Exists(folder.PathOf(".out.mp4.converting")) || Exists(folder.PathOf(".out.mp4.finishing"))) {
        std::abort();
    }
    if (kept) {
        ::unlink(result.outPath.c_str());
    }
    return 0;
}
