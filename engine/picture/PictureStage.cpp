// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/PictureStage.h"

#include <cstdint>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

bool PictureStage::AllocateFrames()
{
    return scaler_.AllocateFrame();
}

bool PictureStage::IsNewKind(const AVFrame& decoded) const
{
    return !kind_ || decoded.width != kind_->width || decoded.height != kind_->height ||
           decoded.format != kind_->format;
}

void PictureStage::Start(AVFrame& decoded, AVStream& stream, const AVCodecContext& encoder, bool keepSourceSize,
                         const VideoDisplay& display)
{
    PictureSource source = DescribeStream(*stream.codecpar);
    source.height = decoded.height;
    source.format = static_cast<AVPixelFormat>(decoded.format);
    source.interlaced = source.interlaced || decoded.interlaced_frame != 0;
    source.turn = display.applied();
    source_ = source;
    plan_ = ChoosePicturePlan(source);
    kind_ = PictureKind{decoded.width, decoded.height, decoded.format};
    streamTimeBase_ = stream.time_base;

    // Same-as-source size keeps the source's pixel grid (and its sample
    // aspect); a chosen frame has square pixels. The picture is fitted as it
    // stands upright, its pixels stretched as the display matrix says.
    AVRational aspect = keepSourceSize
                            ? AVRational{1, 1}
                            : StoredSampleAspect(stream.sample_aspect_ratio, decoded.sample_aspect_ratio, display);
    const bool swapped = SwapsSides(source.turn);
    if (swapped && aspect.num > 0 && aspect.den > 0) {
        aspect = av_inv_q(aspect);
    }
    const int uprightWidth = swapped ? decoded.height : decoded.width;
    const int uprightHeight = swapped ? decoded.width : decoded.height;
    const LetterboxFit fit =
        ComputeLetterboxFit(uprightWidth, uprightHeight, aspect.num, aspect.den, encoder.width, encoder.height);
    // The fit follows the decoded picture even when the filters resize it
    // on the way.
    scaler_.SetFit(fit, plan_.matrix);

    filter_ = PictureFilter{};
    if (!NeedsFilterGraph(plan_)) {
        return;
    }
    // The filters may bring the picture down to its fit on the way; they
    // work on it before it is turned.
    const bool smaller = std::int64_t{fit.width} * fit.height < std::int64_t{decoded.width} * decoded.height;
    const int scaledWidth = swapped ? fit.height : fit.width;
    const int scaledHeight = swapped ? fit.width : fit.height;
    const std::string description =
        PictureFilterDescription(plan_, smaller ? scaledWidth : 0, smaller ? scaledHeight : 0);
    filter_ = MakePictureFilter(description, decoded, stream.time_base);
    if (!filter_.graph) {
        // The picture still converts, only without the filters' work.
        av_log(nullptr, AV_LOG_ERROR, "Cannot set up the video filters \"%s\"\n", description.c_str());
    }
}

bool PictureStage::Push(AVFrame& decoded)
{
    decoded.pts = decoded.best_effort_timestamp;
    StateSourceColour(decoded, source_);
    return av_buffersrc_add_frame_flags(filter_.source, &decoded, 0) >= 0;
}

AVFrame* PictureStage::Pull()
{
    if (!filtered_) {
        filtered_.reset(av_frame_alloc());
        if (!filtered_) {
            return nullptr;
        }
    }
    AVFrame& filtered = *filtered_;
    if (av_buffersink_get_frame(filter_.sink, &filtered) < 0) {
        return nullptr;
    }
    // The deinterlacer counts in half ticks.
    filtered.best_effort_timestamp =
        filtered.pts == AV_NOPTS_VALUE
            ? AV_NOPTS_VALUE
            : av_rescale_q(filtered.pts, av_buffersink_get_time_base(filter_.sink), streamTimeBase_);
    return &filtered;
}

bool PictureStage::EndInput()
{
    return av_buffersrc_add_frame_flags(filter_.source, nullptr, 0) >= 0;
}
