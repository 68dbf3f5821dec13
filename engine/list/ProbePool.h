// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Probes a list of files on a few background threads and hands the results
// to one consumer thread in the order of the list, each as soon as it and
// every file before it are probed.
//
// The given paths are first looked at on a worker (folders become the media
// files inside them, see MediaFolders.h), so the consumer never waits on the
// file system.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/list/FileKey.h"
#include "engine/list/InOrderRelease.h"
#include "engine/list/MediaRowTexts.h"
#include "engine/probe/MediaProbe.h"

struct ProbedFile {
    std::string path;  // as listed
    FileKey key;       // looked at on the probe's thread
    ProbeResult probe;
    MediaRowTexts texts;  // the row of a usable file
};

using ProbeFunction = std::function<ProbeResult(const std::string& path)>;
// Given paths to the list of files to probe.
using ListFunction = std::function<std::vector<std::string>(const std::vector<std::string>& given, std::stop_token)>;

// The real listing: folders expanded through the file system.
std::vector<std::string> ListMediaFiles(const std::vector<std::string>& given, std::stop_token stop);

// One per core, at least two.
int ProbeThreadCount();

class ProbePool {
public:
    // `wake` is called on a worker thread when there is news for the
    // consumer (the list is known, results are ready, the last worker has
    // ended); it is not called again until the consumer has taken the news.
    ProbePool(std::vector<std::string> given, ListFunction list, ProbeFunction probe, int threads,
              std::function<void()> wake);
    // Cancels and waits for the probes in progress.
    ~ProbePool();
    ProbePool(const ProbePool&) = delete;
    ProbePool& operator=(const ProbePool&) = delete;

    // Consumer thread only.
    // How many files there are to add, once the listing is over.
    std::optional<std::size_t> Total();
    // The results next in line, in list order.
    std::vector<ProbedFile> TakeInOrder();

    // Any thread. No probe starts after this; those running finish.
    void Cancel();
    // Every worker has returned.
    bool Idle() const { return running_.load() == 0; }

private:
    void Work(std::stop_token stop, bool lists);
    void Wake();

    const std::vector<std::string> given_;
    const ListFunction list_;
    const ProbeFunction probe_;
    const std::function<void()> wake_;

    // Guarded by mutex_: the listing's result (written once), the results
    // not yet taken by the consumer.
    std::mutex mutex_;
    std::condition_variable_any listed_;
    std::optional<std::vector<std::string>> files_;
    std::vector<std::pair<std::size_t, ProbedFile>> finished_;

    std::atomic<std::size_t> next_{0};  // workers: the next file to probe
    std::atomic<int> running_{0};       // workers still in Work
    std::atomic<bool> wakePending_{false};

    // Consumer thread only.
    InOrderRelease<ProbedFile> release_;

    // Last: the threads end before the members they use go.
    std::vector<std::jthread> workers_;
};
