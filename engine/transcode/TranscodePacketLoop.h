#pragma once

#include "engine/job/TranscodeJob.h"
#include "engine/transcode/TranscodeFile.h"

// Reads, decodes, converts and encodes job file `index` until its input ends,
// a stop is requested or a write fails, then drains the decoders, the held
// video frame, the audio fifo and the encoders, so the output keeps every
// last frame. A failure is left in file.failure.
void RunPacketLoop(TranscodeFile& file, double lengthSeconds, JobProgress& progress);
