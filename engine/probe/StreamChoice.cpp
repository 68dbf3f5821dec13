// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/StreamChoice.h"

#include <algorithm>

#include "engine/probe/StreamRules.h"

namespace {

bool Convertible(const AVStream& stream, AVMediaType type)
{
    return stream.codecpar->codec_type == type && !IsNeverConverted(stream) &&
           avcodec_find_decoder(stream.codecpar->codec_id) != nullptr;
}

bool InProgram(const AVProgram& program, unsigned index)
{
    const unsigned* const begin = program.stream_index;
    const unsigned* const end = begin + program.nb_stream_indexes;
    return std::find(begin, end, index) != end;
}

}  // namespace

bool SpansMeet(const StreamSpan& picture, const StreamSpan& sound)
{
    if (!picture.startUs || !picture.endUs || !sound.startUs || !sound.endUs) {
        return true;
    }
    return *sound.startUs<*picture.endUs&& * sound.endUs> * picture.startUs;
}

std::int32_t PickAudio(const std::vector<AudioCandidate>& candidates, std::int32_t ffmpegBest)
{
    const auto best = std::find_if(candidates.begin(), candidates.end(),
                                   [ffmpegBest](const AudioCandidate& c) { return c.index == ffmpegBest; });
    if (best != candidates.end() && best->meetsPicture) {
        return best->index;
    }
    // Ranked: a known format, in the picture's program, marked default.
    std::int32_t chosen = -1;
    int chosenRank = -1;
    for (const AudioCandidate& candidate : candidates) {
        const int rank =
            (candidate.formatKnown ? 4 : 0) + (candidate.inPictureProgram ? 2 : 0) + (candidate.isDefault ? 1 : 0);
        if (candidate.meetsPicture && rank > chosenRank) {
            chosen = candidate.index;
            chosenRank = rank;
        }
    }
    if (chosen >= 0) {
        return chosen;
    }
    if (best != candidates.end()) {
        return best->index;
    }
    return candidates.empty() ? -1 : candidates.front().index;
}

std::int64_t ConvertedLengthUs(std::int64_t statedUs, std::int64_t containerStartUs,
                               const std::vector<StreamSpan>& converted)
{
    if (statedUs == AV_NOPTS_VALUE || statedUs <= 0 || converted.empty()) {
        return statedUs;
    }
    std::int64_t end = 0;
    for (const StreamSpan& span : converted) {
        if (!span.endUs) {
            return statedUs;
        }
        end = std::max(end, *span.endUs);
    }
    const std::int64_t start = containerStartUs != AV_NOPTS_VALUE ? containerStartUs : 0;
    const std::int64_t length = end - start;
    return length > 0 && length < statedUs ? length : statedUs;
}

StreamSpan SpanOf(const AVStream& stream)
{
    StreamSpan span;
    if (stream.start_time == AV_NOPTS_VALUE) {
        return span;
    }
    span.startUs = av_rescale_q(stream.start_time, stream.time_base, AV_TIME_BASE_Q);
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
        span.endUs = av_rescale_q(stream.start_time + stream.duration, stream.time_base, AV_TIME_BASE_Q);
    }
    return span;
}

std::int32_t ChooseVideoStream(const AVFormatContext& input)
{
    std::int32_t first = -1;
    for (unsigned j = 0; j < input.nb_streams; ++j) {
        const AVStream& stream = *input.streams[j];
        if (!Convertible(stream, AVMEDIA_TYPE_VIDEO)) {
            continue;
        }
        if ((stream.disposition & AV_DISPOSITION_DEFAULT) != 0) {
            return static_cast<std::int32_t>(j);
        }
        if (first < 0) {
            first = static_cast<std::int32_t>(j);
        }
    }
    return first;
}

std::int32_t ChooseAudioStream(AVFormatContext& input, std::int32_t video)
{
    const AVProgram* program = video >= 0 ? av_find_program_from_stream(&input, nullptr, video) : nullptr;
    const StreamSpan picture = video >= 0 ? SpanOf(*input.streams[video]) : StreamSpan{};
    std::vector<AudioCandidate> candidates;
    for (unsigned j = 0; j < input.nb_streams; ++j) {
        const AVStream& stream = *input.streams[j];
        if (!Convertible(stream, AVMEDIA_TYPE_AUDIO)) {
            continue;
        }
        AudioCandidate candidate;
        candidate.index = static_cast<std::int32_t>(j);
        candidate.meetsPicture = SpansMeet(picture, SpanOf(stream));
        candidate.isDefault = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
        candidate.inPictureProgram = program == nullptr || InProgram(*program, j);
        candidate.formatKnown = stream.codecpar->ch_layout.nb_channels > 0 && stream.codecpar->sample_rate > 0;
        candidates.push_back(candidate);
    }
    // FFmpeg's own choice: the picture's program, the stream's disposition,
    // the most frames decoded while the streams were read.
    const int best = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    return PickAudio(candidates, best >= 0 ? best : -1);
}

std::int64_t ConvertedDurationUs(const AVFormatContext& input, std::int32_t video, std::int32_t audio)
{
    std::vector<StreamSpan> converted;
    for (const std::int32_t index : {video, audio}) {
        if (index >= 0) {
            converted.push_back(SpanOf(*input.streams[index]));
        }
    }
    return ConvertedLengthUs(input.duration, input.start_time, converted);
}
