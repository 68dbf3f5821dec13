// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The filter graph that deinterlaces, converts colour and turns the picture
// upright before it is fitted into the output frame, for the sources the
// scaler alone cannot handle (interlaced, HDR, colour other than
// BT.601/709, a display matrix of quarter turns).

#include <string>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/picture/PicturePlan.h"

struct PictureFilter {
    FilterGraphPtr graph;
    AVFilterContext* source = nullptr;  // owned by graph
    AVFilterContext* sink = nullptr;    // owned by graph
};

// The filters for a plan, as an FFmpeg filter graph description. A
// tone-mapped or turned picture is brought to scaledWidth x scaledHeight
// (before it is turned) on the way, so the work runs on fewer pixels; 0 x 0
// keeps the source's size.
std::string PictureFilterDescription(const PicturePlan& plan, int scaledWidth, int scaledHeight);

// A configured graph for frames like `first`; an empty graph when it cannot
// be made.
PictureFilter MakePictureFilter(const std::string& description, const AVFrame& first, AVRational timeBase);

// Fills the colour a frame does not state with what the plan took it for,
// so the filters convert from the right colour.
void StateSourceColour(AVFrame& frame, const PictureSource& source);
