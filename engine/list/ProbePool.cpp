// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/ProbePool.h"

#include <algorithm>

#include "engine/list/MediaFolders.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Probes run this much nicer than the thread that made the pool, so that
// the UI thread gets a core first when the machine is busy.
constexpr int kNicerThanOwner = 5;

void RunNicerThan(int ownerNice)
{
    // Linux: a thread id names one thread here. A failure leaves it as it was.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), ownerNice + kNicerThanOwner);
}

}  // namespace

std::vector<std::string> ListMediaFiles(const std::vector<std::string>& given, std::stop_token stop)
{
    return ExpandGivenPaths(LookAtGivenPaths(given, stop));
}

int ProbeThreadCount()
{
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

ProbePool::ProbePool(std::vector<std::string> given, ListFunction list, ProbeFunction probe, int threads,
                     std::function<void()> wake)
    : given_(std::move(given)), list_(std::move(list)), probe_(std::move(probe)), wake_(std::move(wake))
{
    const int count = std::max(1, threads);
    const int ownerNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    running_.store(count);
    workers_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        workers_.emplace_back([this, i, ownerNice](std::stop_token stop) {
            RunNicerThan(ownerNice);
            Work(stop, i == 0);
        });
    }
}

ProbePool::~ProbePool()
{
    Cancel();
}

void ProbePool::Cancel()
{
    for (std::jthread& worker : workers_) {
        worker.request_stop();
    }
}

std::optional<std::size_t> ProbePool::Total()
{
    wakePending_.store(false);
    const std::scoped_lock lock(mutex_);
    if (!files_) {
        return std::nullopt;
    }
    return files_->size();
}

std::vector<ProbedFile> ProbePool::TakeInOrder()
{
    wakePending_.store(false);
    std::vector<std::pair<std::size_t, ProbedFile>> taken;
    {
        const std::scoped_lock lock(mutex_);
        taken.swap(finished_);
    }
    for (auto& [index, file] : taken) {
        release_.Put(index, std::move(file));
    }
    return release_.TakeReady();
}

void ProbePool::Wake()
{
    if (!wakePending_.exchange(true) && wake_) {
        wake_();
    }
}

void ProbePool::Work(std::stop_token stop, bool lists)
{
    const std::vector<std::string>* files = nullptr;
    if (lists) {
        std::vector<std::string> listed = list_(given_, stop);
        {
            const std::scoped_lock lock(mutex_);
            files_ = std::move(listed);
            files = &*files_;
        }
        listed_.notify_all();
        Wake();
    } else {
        std::unique_lock lock(mutex_);
        if (listed_.wait(lock, stop, [this] { return files_.has_value(); })) {
            files = &*files_;
        }
    }
    // files_ is not changed again once set, so reading it needs no lock.
    while (files != nullptr && !stop.stop_requested()) {
        const std::size_t index = next_.fetch_add(1);
        if (index >= files->size()) {
            break;
        }
        ProbedFile file;
        file.path = (*files)[index];
        file.key = KeyOfFile(file.path);
        file.probe = probe_(file.path);
        if (file.probe.usable()) {
            file.texts = MakeMediaRowTexts(file.path, file.probe.facts);
        }
        {
            const std::scoped_lock lock(mutex_);
            finished_.emplace_back(index, std::move(file));
        }
        Wake();
    }
    if (running_.fetch_sub(1) == 1) {
        // The consumer may be waiting for the last probe to end.
        wakePending_.store(false);
        Wake();
    }
}
