// SPDX-License-Identifier: GPL-2.0-or-later
// Which streams a job converts and how long they run, shared by the worker
// and the probe.

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/probe/StreamChoice.h"

namespace {

// Stream times in these tests are in microseconds, so one second is a million units.
constexpr std::int64_t kSecond = 1'000'000;

// Turns seconds into a span in microseconds, truncating toward zero; for example, Span(1.4, 5.4)
// gives the span from 1.4 s to 5.4 s.
StreamSpan Span(double start, double end)
{
    return StreamSpan{static_cast<std::int64_t>(start * kSecond), static_cast<std::int64_t>(end * kSecond)};
}

}  // namespace

// An overlap must have positive length, so a span that only touches another at its end does not
// meet it. A span with a missing time counts as meeting, so an unknown time never drops a stream.
TEST(StreamChoice, SpansMeetWhenTheyShareTime)
{
    const struct {
        const char* what;
        StreamSpan picture, sound;
        bool meet;
    } cases[] = {
        {"the same times", Span(1.4, 5.4), Span(1.4, 5.3), true},
        {"sound starting two seconds late", Span(0, 4), Span(2, 4), true},
        {"sound starting 38 s after the picture ended", Span(1.4, 14.4), Span(39.5, 10840), false},
        {"sound over before the picture starts", Span(3600, 3610), Span(0, 5), false},
        {"sound touching the picture's end only", Span(0, 4), Span(4, 8), false},
        {"a sound without times", Span(0, 4), StreamSpan{}, true},
        {"a picture without an end", StreamSpan{0, std::nullopt}, Span(40, 50), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpansMeet(c.picture, c.sound), c.meet) << c.what;
    }
}

TEST(StreamChoice, AudioIsFfmpegsChoiceWhenItMeetsThePicture)
{
    // Defaults describe an ordinary candidate: not default, in the picture's program, of a known
    // format. Arguments follow AudioCandidate's field order.
    const auto candidate = [](std::int32_t index, bool meets, bool isDefault = false, bool inProgram = true,
                              bool known = true) {
        return AudioCandidate{index, meets, isDefault, inProgram, known};
    };
    // The cases set the expected preference order. FFmpeg's pick is kept if it meets the picture.
    // Otherwise, among streams that meet, those in the picture's program and of a known format
    // come first, then the default. If none meets, FFmpeg's pick wins, else the first candidate. A
    // pick outside the candidates is ignored.
    const struct {
        const char* what;
        std::vector<AudioCandidate> candidates;
        std::int32_t ffmpegBest;
        std::int32_t chosen;
    } cases[] = {
        {"no audio", {}, -1, -1},
        {"FFmpeg's choice", {candidate(1, true), candidate(2, true)}, 2, 2},
        {"FFmpeg's choice is a phantom", {candidate(1, false), candidate(2, true)}, 1, 2},
        {"the default among those meeting", {candidate(1, false), candidate(2, true), candidate(3, true, true)}, 1, 3},
        {"the picture's program first", {candidate(1, true, true, false), candidate(2, true, false, true)}, -1, 2},
        {"a known format first", {candidate(1, true, true, true, false), candidate(2, true)}, -1, 2},
        {"none meets: FFmpeg's choice", {candidate(1, false), candidate(2, false)}, 2, 2},
        {"none meets, no choice: the first", {candidate(3, false), candidate(4, false)}, -1, 3},
        {"FFmpeg chose a stream not convertible", {candidate(2, true)}, 5, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickAudio(c.candidates, c.ffmpegBest), c.chosen) << c.what;
    }
}

TEST(StreamChoice, LengthIsTheConvertedStreamsWhenTheyEndSooner)
{
    // The expected length is the converted streams' latest end minus the start, capped by the
    // stated length. For example, 5.4 s − 1.4 s = 4 s instead of 10840 s. A stream without an end
    // or an empty list keeps the stated length. An unset start counts from zero, and an unset
    // stated length stays unset.
    const struct {
        const char* what;
        std::int64_t stated, start;
        std::vector<StreamSpan> converted;
        std::int64_t length;
    } cases[] = {
        {"the streams as long as stated", 4 * kSecond, 0, {Span(0, 4), Span(0, 3.9)}, 4 * kSecond},
        {"a phantom stream stretched the container to hours",
         10840 * kSecond,
         static_cast<std::int64_t>(1.4 * kSecond),
         {Span(1.4, 5.4), Span(1.4, 5.3)},
         4 * kSecond},
        {"a stream without a length", 30 * kSecond, 0, {Span(0, 4), StreamSpan{0, std::nullopt}}, 30 * kSecond},
        {"streams longer than stated", 4 * kSecond, 0, {Span(0, 6)}, 4 * kSecond},
        {"nothing stated", AV_NOPTS_VALUE, 0, {Span(0, 4)}, AV_NOPTS_VALUE},
        {"no start stated", 60 * kSecond, AV_NOPTS_VALUE, {Span(0, 20)}, 20 * kSecond},
        {"no streams", 60 * kSecond, 0, {}, 60 * kSecond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertedLengthUs(c.stated, c.start, c.converted), c.length) << c.what;
    }
}
