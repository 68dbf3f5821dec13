// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/video/EncoderTimeBase.h"

#include <array>

namespace {

struct RateTimeBase {
    double rate = 0.0;
    AVRational timeBase{0, 1};
};

constexpr std::array<RateTimeBase, 11> kRateTimeBases{{
    {8.0, {1001, 8008}},
    {10.0, {1001, 10010}},
    {15.0, {1001, 15015}},
    {20.0, {1001, 20020}},
    {23.975, {1001, 24000}},
    {24.0, {1001, 24024}},
    {25.0, {1001, 25025}},
    {29.97, {1001, 30000}},
    {30.0, {1001, 30030}},
    {50.0, {1, 50}},
    {60.0, {1, 60}},
}};

}  // namespace

std::optional<AVRational> EncoderTimeBaseForRate(double outFrameRate)
{
    for (const RateTimeBase& entry : kRateTimeBases) {
        // The job stores exactly these literals, so exact comparison is meant.
        if (entry.rate == outFrameRate) {
            return entry.timeBase;
        }
    }
    return std::nullopt;
}
