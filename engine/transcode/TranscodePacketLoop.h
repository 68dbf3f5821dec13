// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "engine/transcode/FileProgressSink.h"
#include "engine/transcode/TranscodeFile.h"

// Reads the file's input and hands each packet of a converted stream to its
// path until the input ends, a stop is requested or a write fails; then
// drains the decoders, the held video frame, the audio fifo and the
// encoders, so the output keeps every last frame. lengthSeconds is the 100 %
// mark of the file's progress. A failure is left in file.failure.
void RunPacketLoop(TranscodeFile& file, double lengthSeconds, FileProgressSink& progress);
