// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/video/AverageRate.h"

namespace {

// An index whose frames come more than this much faster than the stated
// average: the length is stretched, not the frames few.
constexpr double kStretchedShare = 0.9;
constexpr int kLargestRateDenominator = 100000;

}  // namespace

double TrustedAverageRate(double statedRate, std::int64_t indexedFrames, double indexedSeconds)
{
    if (!(statedRate > 0.0) || indexedFrames < 2 || !(indexedSeconds > 0.0)) {
        return statedRate;
    }
    const double indexedRate = static_cast<double>(indexedFrames - 1) / indexedSeconds;
    return statedRate < kStretchedShare * indexedRate ? indexedRate : statedRate;
}

AVRational AverageFrameRate(const AVStream& stream)
{
    const AVRational stated = stream.avg_frame_rate;
    // The index is read, never changed; FFmpeg's accessors want the stream
    // itself.
    auto& indexed = const_cast<AVStream&>(stream);
    const int entries = avformat_index_get_entries_count(&indexed);
    if (stated.num <= 0 || stated.den <= 0 || entries < 2) {
        return stated;
    }
    const AVIndexEntry* first = avformat_index_get_entry(&indexed, 0);
    const AVIndexEntry* last = avformat_index_get_entry(&indexed, entries - 1);
    if (first == nullptr || last == nullptr) {
        return stated;
    }
    const double seconds = static_cast<double>(last->timestamp - first->timestamp) * av_q2d(stream.time_base);
    const double rate = TrustedAverageRate(av_q2d(stated), entries, seconds);
    return rate == av_q2d(stated) ? stated : av_d2q(rate, kLargestRateDenominator);
}
