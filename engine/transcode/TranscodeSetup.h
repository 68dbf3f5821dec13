#pragma once

#include <stop_token>

#include "engine/job/TranscodeJob.h"
#include "engine/transcode/TranscodeFile.h"

// How the set-up of a job file ended. Except for Ready the file's objects are
// already released.
enum class SetupOutcome {
    Ready,    // header written; the packet loop may start
    Stopped,  // a stop was requested before the file began: the job ends, the file stays Pending
    Failed,   // the result says Failed and why; the job goes on with the next one
};

// The failure kind of a write that returned `error`.
FailureKind WriteFailureKind(int error);

// Opens job file `index` and its decoders, creates the output with its
// encoders, writes the header and prepares the resampler and scaler.
// `result` starts afresh: the output's path, and the failure when there is one.
SetupOutcome SetUpTranscodeFile(const TranscodeJob& job, int index, std::stop_token stop, TranscodeFile& file,
                                FileResult& result);

// Releases every object of the file (the output file is closed, no trailer
// written).
void ReleaseTranscodeFile(TranscodeFile& file);
