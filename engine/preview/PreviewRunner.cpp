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
        PreviewProgress progress;
        progress.stop = [this, &stop] {
            const std::lock_guard lock(mutex_);
            return waiting_.has_value() || stop.stop_requested();
        };
        progress.early = [this, number, &request](OutputPreview early) {
            const std::lock_guard lock(mutex_);
            if (!waiting_ && (!answer_ || answer_->request < number)) {
                answer_ = PreviewAnswer{number, request.settings, std::move(early), true};
            }
        };
        OutputPreview preview = MakeOutputPreview(request.path, request.point, request.settings, progress);
        const std::lock_guard lock(mutex_);
        const bool stopped = preview.failure.kind == FailureKind::NoPicture && preview.failure.error == AVERROR_EXIT;
        // An answer to an older request never replaces a newer one's.
        if (!stopped && (!answer_ || answer_->request < number || (answer_->request == number && answer_->early))) {
            answer_ = PreviewAnswer{number, request.settings, std::move(preview), false};
        }
    }
}
