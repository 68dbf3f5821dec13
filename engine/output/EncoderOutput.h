#pragma once

#include "engine/transcode/TranscodeFile.h"

enum class EncodedStream { Video, Audio };

// Sends a frame to the encoder (nullptr starts its flush) and writes every
// packet it gives back into the output stream of that kind. When the encoder
// is full the waiting packets are written first and the frame is sent again.
// Returns the send result (an FFmpeg code).
int EncodeAndWrite(TranscodeFile& file, AVCodecContext& encoder, const AVFrame* frame, EncodedStream kind);
