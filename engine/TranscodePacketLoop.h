#pragma once

#include "AVConvertContext.h"
#include "TranscodeFile.h"

enum class LoopOutcome {
    Finished,  // end of input, a stop, or a decoder failure (the file is then Failed)
    EndJob,    // an audio failure: the file is Failed and the job ends after it
};

// Reads, decodes, converts and encodes job file `index` until its input ends
// or a stop is requested, then drains the decoders, the held video frame, the
// audio fifo and the encoders, so the output keeps every last frame.
LoopOutcome RunPacketLoop(AVConvertContext& context, TranscodeFile& file, int index);
