#pragma once

#include "engine/transcode/TranscodeFile.h"

// Audio: decoded samples are placed by their timestamps (silence fills a
// late start or a hole, an overlap is cut), converted to the encoder's
// format when needed, queued in the stream's fifo and sent as whole encoder
// frames whose timestamps count the samples sent. The functions returning
// bool give false on a failure that fails the file.

// Readies the conversion for audio of this layout, format and rate: a
// resampler in the file, or none when it is the encoder's own format.
// Called at set-up from the decoder's values and again whenever a decoded
// frame's format differs from what the current one was made for.
void UseAudioSource(TranscodeFile& file, const AVChannelLayout& layout, int sampleFormat, int sampleRate);

bool TakeAudioFrame(TranscodeFile& file, const AVFrame& decoded);

// End of the audio: what the resampler still holds, the remaining whole
// frames and a last short frame with whatever is left in the fifo.
bool FinishAudioFrames(TranscodeFile& file);
