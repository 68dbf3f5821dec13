// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Previews made on a thread of their own, so a window asking for one never
// waits: a newer request replaces one still waiting and stops the one in
// work (a slider moved on gives only the picture where it stopped), and the
// caller polls for the newest answer. A picture slow to reach its point
// (a long group of pictures) is answered early with the latest picture on
// the way, then with the point's. The answers are made to show on the
// runner's thread: RGB pictures and the plan in plain numbers.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/core/FileFailure.h"
#include "engine/core/JobSettings.h"
#include "engine/preview/FilePlan.h"
#include "engine/preview/RgbPicture.h"

struct PreviewRequest {
    std::string path;
    PreviewPoint point;
    JobSettings settings;
    // The most room each picture is shown in, in pixels.
    int shownWidth = 480;
    int shownHeight = 360;
};

struct PreviewAnswer {
    std::uint64_t request = 0;  // the number Request gave
    JobSettings settings;       // the request's
    // Why there is no picture (engine/preview/OutputPreview.h).
    FileFailure failure;
    // The output picture and the source picture it was made from, their
    // pixels made square and fit into the request's room.
    RgbPicture output;
    RgbPicture source;
    double seconds = 0.0;  // the picture's time from the source's start
    FilePlan plan;
    bool early = false;  // a picture on the way to the point; the point's follows
};

class PreviewRunner {
public:
    PreviewRunner();
    // The thread is asked to stop, which stops a preview in work.
    ~PreviewRunner() = default;
    PreviewRunner(const PreviewRunner&) = delete;
    PreviewRunner& operator=(const PreviewRunner&) = delete;

    // Asks for a preview, replacing a request still waiting and stopping
    // the one in work; its number (growing from 1).
    std::uint64_t Request(PreviewRequest request);
    // The newest answer made since the last call; nothing when none.
    std::optional<PreviewAnswer> TakeAnswer();

private:
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<PreviewRequest> waiting_;
    std::uint64_t waitingNumber_ = 0;
    std::uint64_t lastNumber_ = 0;
    std::optional<PreviewAnswer> answer_;
    std::jthread thread_;  // last: started after the state it shares, stopped before it goes
};
