// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Puts decoded pictures into their fit inside the output frame: a scaler
// made for the kind of picture it is given, the output frame with its black
// borders, and a picture that already is an output frame passed as it is.

#include <optional>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/picture/LetterboxFit.h"

class FitScaler {
public:
    // The output frame the pictures are scaled into; false when it cannot
    // be allocated.
    bool AllocateFrame();

    // Where the pictures go in the output frame from now on, and the matrix
    // an RGB picture is made YUV with; the next picture gets a scaler made
    // afresh.
    void SetFit(const LetterboxFit& fit, AVColorSpace outMatrix);

    // The encoder's input for `picture`: scaled straight into the output
    // frame at the fit, or the picture itself when it already has the
    // output's size and format. nullptr when it cannot be made.
    AVFrame* Fit(AVFrame& picture, const AVCodecContext& encoder);

private:
    // What a scaler is made for; a picture of anything else gets a new one.
    struct PictureKind {
        int width = 0;
        int height = 0;
        int format = -1;  // AVPixelFormat
        bool fullRange = false;
        bool operator==(const PictureKind&) const = default;
    };

    void RefitIfNeeded(const AVFrame& picture, const AVCodecContext& encoder);

    LetterboxFit fit_;
    AVColorSpace outMatrix_ = AVCOL_SPC_BT709;
    std::optional<PictureKind> madeFor_;  // what scaler_ (or passing as it is) was decided for
    bool asItIs_ = false;                 // such pictures already are output frames
    SwsContextPtr scaler_;
    FramePtr out_;   // the encoder copies its input, so one buffer serves the whole file
    FramePtr view_;  // header over the fit rectangle of out_
};

// A fast-bilinear scaler from the source picture to fitWidth x fitHeight
// limited-range 4:2:0. It runs on one slice thread per core, as the ffmpeg
// tool's scale filter does. A full-range source is brought to limited range;
// an RGB source is made YUV with outMatrix. Null when the sizes or format
// are unusable.
SwsContextPtr MakeFitScaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat, bool fullRangeSource,
                            AVColorSpace outMatrix, int fitWidth, int fitHeight);
