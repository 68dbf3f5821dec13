#pragma once

#include "AVConvertContext.h"
#include "TranscodeFile.h"

// How the set-up of a job file ended. Except for Ready the file's objects are
// already released.
enum class SetupOutcome {
    Ready,    // header written; the packet loop may start
    Stopped,  // a stop was requested before the file began: the job ends, the file stays Pending
    Failed,   // the file is Failed with its reason; the job goes on with the next one
};

// The failure kind of a write that returned `error`.
FailureKind WriteFailureKind(int error);

// Opens job file `index` and its decoders, creates the output with its
// encoders, writes the header and prepares the resampler and scaler.
SetupOutcome SetUpTranscodeFile(AVConvertContext& context, TranscodeFile& file, int index);

// Releases every object of the file: the worker's objects in the record and
// the whole TranscodeFile (the output file is closed, no trailer written).
void ReleaseTranscodeFile(AVConvertContext& context, TranscodeFile& file);
