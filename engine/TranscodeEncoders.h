#pragma once

// Encoder settings of a job file: what the job asks for, taken from the
// engine record and the stream's decoder.

#include "AVConvertContext.h"

// Video encoder settings, in their fixed order. May round out_width and
// out_height up to even values (and set them from the decoder when the job
// keeps the source size); may change the decoder's frame rate when the
// source's rate is not a short fraction.
void ConfigureVideoEncoder(AVConvertContext& context, AVCodecContext& encoder, AVCodecContext& decoder,
                           const AVCodec& codec, const AVStream& inStream, AVStream& outStream);

// Audio encoder settings: the job's sample rate, bit rate and channels.
void ConfigureAudioEncoder(const AVConvertContext& context, AVCodecContext& encoder, const AVCodec& codec);

// Opens a configured encoder with the "veryfast" preset and gives its
// parameters and time base to the output stream. Returns an FFmpeg code.
int OpenEncoder(AVCodecContext& encoder, const AVCodec& codec, const AVFormatContext& output, AVStream& outStream);
