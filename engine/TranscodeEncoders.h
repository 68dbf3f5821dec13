#pragma once

// Encoder settings of a job file: what the job asks for and what the
// stream's decoder tells.

#include "DisplayMatrix.h"
#include "JobSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Video encoder settings, in their fixed order. Decides the file's output
// size: the job's, rounded up to even values, or the upright picture's
// (the decoder's size, turned) when the job keeps the source size. May change the decoder's frame rate when the
// source's rate is not a short fraction. The output's frame grid is never
// finer than 1/1000 s, whatever rate the source states.
void ConfigureVideoEncoder(const JobSettings& settings, PictureTurn turn, int& outWidth, int& outHeight,
                           AVCodecContext& encoder, AVCodecContext& decoder, const AVCodec& codec,
                           const AVStream& inStream, AVStream& outStream);

// Audio encoder settings: the job's sample rate, bit rate and channels.
void ConfigureAudioEncoder(const JobSettings& settings, AVCodecContext& encoder, const AVCodec& codec);

// Opens a configured encoder with the "veryfast" preset and gives its
// parameters and time base to the output stream. Returns an FFmpeg code.
int OpenEncoder(AVCodecContext& encoder, const AVCodec& codec, const AVFormatContext& output, AVStream& outStream);
