// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "engine/audio/AudioEncoder.h"

namespace {

// One row of the table: the chosen settings, the source's sample rate, bit rate and channel count,
// and the encoding expected.
struct AudioEncodingCase {
    const char* name;
    int chosenSampleRate;  // 0: the source's
    int chosenBitRate;     // 0: the source's
    int channels;          // the output's
    AudioSourceFacts source;
    AudioEncoding expected;
};

class AudioEncoder : public testing::TestWithParam<AudioEncodingCase> {};

TEST_P(AudioEncoder, KeepsTheSourcesWhereAacSuitsIt)
{
    const AudioEncodingCase& c = GetParam();
    JobSettings settings;
    settings.sampleRate = c.chosenSampleRate;
    settings.audioBitRate = c.chosenBitRate;
    settings.channels = c.channels;
    // Only the sample rate, bit rate and channel count of the result are compared.
    const AudioEncoding chosen = ChooseAudioEncoding(settings, c.source);
    EXPECT_EQ(chosen.sampleRate, c.expected.sampleRate);
    EXPECT_EQ(chosen.bitRate, c.expected.bitRate);
    EXPECT_EQ(chosen.channels, c.expected.channels);
}

// Worked rows: AC-3 at 448 000 over six channels is 74 666 a channel, so two channels get 149 332.
// Stereo runs from 64 000 to 320 000, and mono tops out at 160 000. With no bit rate stated it is
// 128 000. Sample rates snap to the nearest AAC rate: 37 800 is 5 800 from 32 000 and 6 300 from
// 44 100. 46 050 lies midway between 44 100 and 48 000 and goes up, and rates above 48 000 come
// down to it.
const AudioEncodingCase kCases[] = {
    {"chosen values win over the source's", 44100, 128000, 2, {48000, 384000, 6}, {44100, 128000, 2}},
    {"chosen rate, the source's bit rate", 22050, 0, 2, {48000, 192000, 2}, {22050, 192000, 2}},
    {"the source's rate, a chosen bit rate", 0, 96000, 2, {32000, 256000, 2}, {32000, 96000, 2}},
    {"phone AAC kept as it is", 0, 0, 2, {48000, 256000, 2}, {48000, 256000, 2}},
    {"MP3 at 44.1 kHz", 0, 0, 2, {44100, 320000, 2}, {44100, 320000, 2}},
    {"AC-3 5.1 downmixed keeps its share", 0, 0, 2, {48000, 448000, 6}, {48000, 149332, 2}},
    {"PCM is held to the most a channel takes", 0, 0, 2, {48000, 1536000, 2}, {48000, 320000, 2}},
    {"a starved mono source gets the least", 0, 0, 2, {22050, 32000, 1}, {22050, 64000, 2}},
    {"no bit rate stated", 0, 0, 2, {32000, 0, 2}, {32000, 128000, 2}},
    {"nothing stated", 0, 0, 2, {0, 0, 0}, {48000, 128000, 2}},
    {"mono output halves the bounds", 0, 0, 1, {44100, 400000, 2}, {44100, 160000, 1}},
    {"96 kHz comes down to 48 kHz", 0, 0, 2, {96000, 256000, 2}, {48000, 256000, 2}},
    {"88.2 kHz comes down to 48 kHz", 0, 0, 2, {88200, 256000, 2}, {48000, 256000, 2}},
    {"192 kHz comes down to 48 kHz", 0, 0, 2, {192000, 256000, 2}, {48000, 256000, 2}},
    {"an odd rate takes the nearest", 0, 0, 2, {37800, 128000, 2}, {32000, 128000, 2}},
    {"a tie goes up", 0, 0, 2, {46050, 128000, 2}, {48000, 128000, 2}},
    {"below the lowest AAC rate", 0, 0, 2, {4000, 24000, 1}, {7350, 64000, 2}},
    {"a bit rate beyond any integer", 0, 0, 2, {48000, INT64_MAX, 2}, {48000, 320000, 2}},
};

INSTANTIATE_TEST_SUITE_P(Table, AudioEncoder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AudioEncodingCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // every other character, spaces and the hyphen in AC-3 among
                                 // them, becomes an underscore.
                                 c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             }
                             return name;
                         });

}  // namespace
