// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the decoded pictures of one kind (size and pixel format) need on
// their way into the output frame: the plan decided from them, the filters
// that carry it out (deinterlacing, colour conversion, turning upright) and
// the scaler into their fit. A picture of another kind starts the stage
// afresh.

#include <optional>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/picture/FitScaler.h"
#include "engine/picture/PictureFilter.h"
#include "engine/picture/PicturePlan.h"

class PictureStage {
public:
    // The frames the stage hands out; false when they cannot be allocated.
    bool AllocateFrames();

    // True for the first picture and for one of another kind than the
    // stage was started for.
    bool IsNewKind(const AVFrame& decoded) const;
    // Starts the stage for pictures like `decoded` of `stream`: their plan,
    // their fit in the encoder's frame (as they stand upright; with square
    // pixels unless the source's pixel grid is kept) and their filters. The
    // display says how they are turned and how the matrix stretches them.
    void Start(AVFrame& decoded, AVStream& stream, const AVCodecContext& encoder, bool keepSourceSize,
               const VideoDisplay& display);

    // The filters, when the plan needs them. Push gives them a decoded
    // picture (false: refused, the picture is left to the caller); Pull
    // takes the next filtered one, with its timestamp back in the stream's
    // time base (nullptr: none ready); EndInput tells them no more comes
    // (false: they would give nothing more); DropFilters ends them.
    bool filtering() const { return filter_.graph != nullptr; }
    // The stage is started, and each picture comes out of it from that
    // picture alone: leaving one out changes none of the others (the
    // deinterlacer reads the pictures around each one).
    bool PicturesStandAlone() const { return kind_.has_value() && !plan_.deinterlace; }
    bool Push(AVFrame& decoded);
    AVFrame* Pull();
    bool EndInput();
    void DropFilters() { filter_ = PictureFilter{}; }

    // The encoder's input for a picture: see FitScaler::Fit.
    AVFrame* OutputPicture(AVFrame& picture, const AVCodecContext& encoder) { return scaler_.Fit(picture, encoder); }

private:
    struct PictureKind {
        int width = 0;
        int height = 0;
        int format = -1;  // AVPixelFormat
    };

    std::optional<PictureKind> kind_;
    PictureSource source_;
    PicturePlan plan_;
    AVRational streamTimeBase_{0, 1};
    PictureFilter filter_;  // empty when the scaler alone suffices
    FramePtr filtered_;     // taken from the filters
    FitScaler scaler_;
};
