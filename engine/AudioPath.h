#pragma once

#include "AVConvertContext.h"
#include "TranscodeFile.h"

// Audio: decoded samples are converted to the encoder's format when needed,
// queued in the stream's fifo and sent as whole encoder frames whose
// timestamps count the samples sent. Both return false on a failure that
// fails the file and ends the job.

bool TakeAudioFrame(AVConvertContext& context, TranscodeFile& file, const AVFrame& decoded);

// End of the audio: what the resampler still holds, the remaining whole
// frames and a last short frame with whatever is left in the fifo.
bool FinishAudioFrames(AVConvertContext& context, TranscodeFile& file);
