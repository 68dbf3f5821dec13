// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/CopyChoice.h"

#include "engine/copy/SourceFacts.h"
#include "engine/video/EncoderTimeBase.h"

namespace {

// How far the start is read for the first key frame: a few groups of
// pictures of a recording that begins between key frames.
constexpr int kMostPacketsBeforeKey = 4000;

bool CopiesVideo(const std::string& path, const SourceInput& input, const JobSettings& settings)
{
    const std::int32_t index = input.videoIndex();
    if (index < 0) {
        return false;
    }
    VideoStreamFacts facts = ReadVideoFacts(*input.format().streams[index]);
    // Would it be copied if its times and bit rate turn out to fit?
    VideoStreamFacts hopeful = facts;
    hopeful.onRateGrid = true;
    hopeful.bitRate = facts.bitRate > 0 ? facts.bitRate : 1;
    if (VideoMisfitOf(hopeful, settings) != VideoMisfit::None) {
        return false;
    }
    const bool rateUnknown = NeedsRateGrid(facts, settings);
    const bool bitRateUnknown = settings.videoBitRate > 0 && facts.bitRate <= 0;
    if (rateUnknown || bitRateUnknown) {
        // The grid the encoder would use: 29.97 is 30000/1001 exactly.
        std::optional<double> rate;
        if (rateUnknown) {
            const std::optional<AVRational> tick = EncoderTimeBaseForRate(settings.outFrameRate);
            rate = tick ? av_q2d(av_inv_q(*tick)) : settings.outFrameRate;
        }
        const std::optional<VideoTimesScan> scan = ScanVideoTimes(path, index, rate);
        if (!scan) {
            return false;
        }
        if (rateUnknown) {
            facts.onRateGrid = scan->onRateGrid;
        }
        if (bitRateUnknown) {
            facts.bitRate = scan->bitRate;
        }
    }
    return VideoMisfitOf(facts, settings) == VideoMisfit::None;
}

}  // namespace

CopyChoice ChooseCopies(const std::string& path, SourceInput& input, const JobSettings& settings,
                        const CopiedStreams& fellBack)
{
    CopyChoice choice;
    choice.originUs = input.startTime();
    if (fellBack.videoFallback == CopyFallback::None && CopiesVideo(path, input, settings)) {
        if (const std::optional<std::int64_t> key = input.ReadAheadToVideoKey(kMostPacketsBeforeKey)) {
            choice.video = true;
            choice.originUs = *key;
        }
    }
    const std::int32_t audio = input.audioIndex();
    choice.audio = audio >= 0 && fellBack.audioFallback == CopyFallback::None &&
                   AudioMisfitOf(ReadAudioFacts(*input.format().streams[audio]), settings) == AudioMisfit::None;
    return choice;
}
