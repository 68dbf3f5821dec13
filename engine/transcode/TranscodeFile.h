// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The file in work, as the worker holds it: the input side, the muxer, and
// a path for each stream the job converts (video always; audio when the
// source has it). Each part owns its FFmpeg objects and their invariants;
// the packet loop hands each packet to its path, and finishing works on the
// muxer. Made fresh for each file on the worker thread and released when
// the file ends.

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/audio/AudioPath.h"
#include "engine/copy/CopyPath.h"
#include "engine/core/FileFailure.h"
#include "engine/core/JobStop.h"
#include "engine/input/SourceInput.h"
#include "engine/output/FileOutput.h"
#include "engine/output/Muxer.h"
#include "engine/video/VideoPath.h"

struct TranscodeFile {
    std::stop_token stop;  // the job's stop request
    FileFailure failure;   // the first failure of this file
    SourceInput input;
    Muxer muxer;
    std::optional<VideoPath> video;
    std::optional<AudioPath> audio;
    // A stream copied as it is has a copy path instead of the one above.
    std::optional<CopyPath> videoCopy;
    std::optional<CopyPath> audioCopy;
    // Input time of the output's time 0, in AV_TIME_BASE units (CopyChoice.h).
    std::int64_t originUs = 0;
    // The output from its pieces (an interrupted run's, then the one this
    // run writes) to its published name.
    FileOutput output;
    // Tests: asked with the output's video seconds before each packet; true
    // leaves the file as a killed process would.
    std::function<bool(double)> abandonWhen;
    // What a stop does to this file; nullptr: it is finished.
    const std::atomic<StopKind>* stopKind = nullptr;
    // Not None: the file was left as its pieces (nothing finished, closed or
    // removed) for a resume to continue, and why.
    JobPause pause = JobPause::None;

    bool KeepsWorkOnStop() const { return stopKind != nullptr && stopKind->load() == StopKind::KeepWork; }

    // What a path's steps work with beside their own state.
    PathSink Sink() { return PathSink{muxer, failure, stop}; }
};
