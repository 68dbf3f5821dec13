// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The video encoder's settings for a job file: what the job asks for and
// what the stream's decoder tells.

#include "engine/core/JobSettings.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/picture/DisplayMatrix.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Video encoder settings, in their fixed order. The output size is the
// job's, rounded up to even values, or the upright picture's (the decoder's
// size, turned) when the job keeps the source size; its pixels' shape then
// is the source's with the display matrix's stretch folded in, turned. May change the
// decoder's frame rate when the source's rate is not a short fraction.
// The output's frame grid is never finer than 1/1000 s, whatever rate the
// source states.
void ConfigureVideoEncoder(const JobSettings& settings, const VideoDisplay& display, AVCodecContext& encoder,
                           AVCodecContext& decoder, const AVCodec& codec, const AVStream& inStream,
                           AVStream& outStream);

// The H.264 encoder a job gives the stream, configured as above but not
// opened: the worker opens it, the preview reads its size, rate and pixel
// format. Null when there is no H.264 encoder, or the picture would be
// larger than it takes (x264 loses its set-up when it refuses one, so such
// a picture is refused before it is asked).
CodecContextPtr MakeVideoEncoder(const JobSettings& settings, const VideoDisplay& display, AVCodecContext& decoder,
                                 const AVStream& inStream, AVStream& outStream);

// A display matrix the pixels are not turned by (not made of quarter turns)
// is passed on to the output stream as it is, with the "rotate" tag for
// players that read only the tag. Call after the stream's codec parameters
// are set. False when the side data or tag cannot be written.
bool PassOnDisplay(const VideoDisplay& display, AVStream& outStream);
