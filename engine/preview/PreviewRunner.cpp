// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/preview/PreviewRunner.h"

#include <utility>

PreviewRunner::PreviewRunner() : thread_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

std::uint64_t PreviewRunner::Request(PreviewRequest request)
{
    std::uint64_t number = 0;
    {
        const std::lock_guard lock(mutex_);
        number = ++lastNumber_;
        waiting_ = std::move(request);
        waitingNumber_ = number;
    }
    wake_.notify_one();
    return number;
}

std::optional<PreviewAnswer> PreviewRunner::TakeAnswer()
{
    const std::lock_guard lock(mutex_);
    std::optional<PreviewAnswer> answer = std::move(answer_);
    answer_.reset();
    return answer;
}

void PreviewRunner::Run(std::stop_token stop)
{
    for (;;) {
        PreviewRequest request;
        std::uint64_t number = 0;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
                return;
            }
            request = std::move(*waiting_);
            number = waitingNumber_;
            waiting_.reset();
        }
        OutputPreview preview = MakeOutputPreview(request.path, request.point, request.settings);
        const std::lock_guard lock(mutex_);
        // An answer to an older request never replaces a newer one's.
        if (!answer_ || answer_->request < number) {
            answer_ = PreviewAnswer{number, std::move(preview)};
        }
    }
}
