#pragma once

#include "engine/transcode/TranscodeFile.h"

// Video frames on the output rate's grid. Each decoded frame is placed by its
// own timestamp: the frame before it fills every slot up to where it starts,
// so frames are dropped or repeated as the rates require and the output lasts
// as long as the source.

// Takes one decoded frame (its reference moves into the file's held frame).
void TakeVideoFrame(TranscodeFile& file, AVFrame& decoded);

// End of the video: the held frame fills its own length.
void FinishVideoFrames(TranscodeFile& file);
