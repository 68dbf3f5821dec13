// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/preview/PreviewRunner.h"

#include <cerrno>
#include <utility>

#include "engine/preview/OutputPreview.h"
#include "engine/preview/PreviewImage.h"

namespace {

// The answer as the window shows it, made here so the window's thread never
// scales a picture. A picture that cannot be made is no picture.
PreviewAnswer AnswerOf(std::uint64_t number, const PreviewRequest& request, const OutputPreview& preview, bool early)
{
    PreviewAnswer answer;
    answer.request = number;
    answer.settings = request.settings;
    answer.failure = preview.failure;
    answer.seconds = preview.seconds;
    answer.plan = preview.plan;
    answer.early = early;
    const ShowBounds bounds{request.shownWidth, request.shownHeight};
    // The output is shaped by the encoder's pixel shape from the plan, the source by its own
    // frame's, since its pixels are the source's.
    if (preview.output) {
        answer.output = PictureToShow(*preview.output, preview.plan.video.sampleAspect, bounds);
    }
    if (preview.source) {
        const AVRational shape = preview.source->sample_aspect_ratio;
        answer.source = PictureToShow(*preview.source, Fraction{shape.num, shape.den}, bounds);
    }
    // Without a failure the output must show; a source picture that could not be scaled leaves the
    // answer good.
    if (answer.failure.kind == FailureKind::None && answer.output.empty()) {
        answer.failure.kind = FailureKind::NoPicture;
        answer.failure.error = AVERROR(ENOMEM);
    }
    return answer;
}

}  // namespace

// Run starts at once and uses mutex_, wake_, waiting_ and answer_, so these must be constructed
// before thread_; it is handed the thread's stop token.
PreviewRunner::PreviewRunner() : thread_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

// Only one request waits: a newer one replaces one not yet started, whose number is then never
// answered. Numbers rise by one per call, so a larger one is newer.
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

// Each answer is handed out once; moving from the optional leaves it engaged, hence the reset.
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
            // False when a stop is requested with nothing waiting: the thread ends.
            if (!wake_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
                return;
            }
            request = std::move(*waiting_);
            number = waitingNumber_;
            waiting_.reset();
        }
        PreviewProgress progress;
        // A newer request or a stop makes MakeOutputPreview give up between packets with
        // AVERROR_EXIT.
        progress.stop = [this, &stop] {
            const std::lock_guard lock(mutex_);
            return waiting_.has_value() || stop.stop_requested();
        };
        // The early picture is kept only if no newer request waits and no answer for this or a
        // later request is there yet.
        progress.early = [this, number, &request](OutputPreview early) {
            PreviewAnswer answer = AnswerOf(number, request, early, true);
            const std::lock_guard lock(mutex_);
            if (!waiting_ && (!answer_ || answer_->request < number)) {
                answer_ = std::move(answer);
            }
        };
        const OutputPreview preview = MakeOutputPreview(request.path, request.point, request.settings, progress);
        // A request given up is not answered; the loop waits again, where the newer request is
        // already waiting or the stop ends the thread.
        const bool stopped = preview.failure.kind == FailureKind::NoPicture && preview.failure.error == AVERROR_EXIT;
        if (stopped) {
            continue;
        }
        PreviewAnswer answer = AnswerOf(number, request, preview, false);
        const std::lock_guard lock(mutex_);
        // An answer to an older request never replaces a newer one's.
        if (!answer_ || answer_->request < number || (answer_->request == number && answer_->early)) {
            answer_ = std::move(answer);
        }
    }
}
