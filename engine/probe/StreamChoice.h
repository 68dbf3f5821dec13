// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Which of a source's streams a job converts, and how long they run. The
// worker and the probe share these, so the list shows what the job makes.

#include <cstdint>
#include <optional>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

// Where a stream's times begin and end, in microseconds; empty when the
// source does not tell.
struct StreamSpan {
    std::optional<std::int64_t> startUs;
    std::optional<std::int64_t> endUs;
};

// True when the two spans share some time; a span that is not known meets
// anything.
bool SpansMeet(const StreamSpan& picture, const StreamSpan& sound);

// An audio stream that may go with the picture.
struct AudioCandidate {
    std::int32_t index = -1;
    bool meetsPicture = true;      // its times meet the picture's
    bool isDefault = false;        // marked as the default
    bool inPictureProgram = true;  // in the picture's program (or the source has none)
    bool formatKnown = true;       // its channels and rate were found
};

// The audio to convert: FFmpeg's best choice with the picture as the related
// stream (ffmpegBest, -1 for none) when its times meet the picture's; else
// the first of the candidates meeting the picture, those whose format is
// known, then in the picture's program, then marked default first; when
// none meets it, FFmpeg's choice, else the first candidate. -1 when there
// are none.
std::int32_t PickAudio(const std::vector<AudioCandidate>& candidates, std::int32_t ffmpegBest);

// The length of what a job converts: the length the container states
// (statedUs, AV_NOPTS_VALUE when none), unless all converted streams tell
// their spans and these end sooner: a stream that is not converted (a
// phantom found in damage) may stretch the container's to hours.
std::int64_t ConvertedLengthUs(std::int64_t statedUs, std::int64_t containerStartUs,
                               const std::vector<StreamSpan>& converted);

StreamSpan SpanOf(const AVStream& stream);

// The video to convert: the first stream marked default, else the first one,
// that a decoder exists for; -1 when there is none.
std::int32_t ChooseVideoStream(const AVFormatContext& input);
// The audio to convert with that video (see PickAudio); -1 when none.
std::int32_t ChooseAudioStream(AVFormatContext& input, std::int32_t video);
// ConvertedLengthUs of the chosen streams (-1: none).
std::int64_t ConvertedDurationUs(const AVFormatContext& input, std::int32_t video, std::int32_t audio);
