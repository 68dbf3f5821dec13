// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/audio/AudioEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The sampling rates an AAC stream can state by index (ISO/IEC 14496-3),
// without the 64, 88.2 and 96 kHz beyond the common profiles' levels.
constexpr std::array<int, 10> kAacSampleRates = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
// Used when the source states no rate (0 or less).
constexpr int kUnstatedSampleRate = 48000;

// These are per channel, and totals scale with the output's channels: stereo is held between 64
// and 320 kbit/s.
constexpr std::int64_t kLeastBitRatePerChannel = 32000;
constexpr std::int64_t kMostBitRatePerChannel = 160000;
constexpr std::int64_t kUnstatedBitRatePerChannel = 64000;

// Picks the nearest rate in kAacSampleRates; best starts at 0, so the first entry is always taken.
// For 37800 Hz, 32000 is 5800 away and 44100 is 6300 away, so 32000 is chosen; 96000 gives 48000.
int SourceSampleRate(int source)
{
    if (source <= 0) {
        return kUnstatedSampleRate;
    }
    int best = 0;
    for (const int rate : kAacSampleRates) {
        const int distance = std::abs(rate - source);
        const int bestDistance = std::abs(best - source);
        if (best == 0 || distance < bestDistance || (distance == bestDistance && rate > best)) {
            best = rate;
        }
    }
    return best;
}

int SourceBitRate(const AudioSourceFacts& source, int channels)
{
    // At least one channel, so a setting of 0 still gets a bit rate.
    const std::int64_t outChannels = std::max(channels, 1);
    if (source.bitRate <= 0) {
        return static_cast<int>(kUnstatedBitRatePerChannel * outChannels);
    }
    std::int64_t rate = source.bitRate;
    // A downmix keeps the share of the bits its channels had.
    if (source.channels > outChannels) {
        // A 5.1 source at 384000 bit/s downmixed to stereo gives 384000 / 6 * 2 = 128000. Dividing
        // first drops any remainder.
        rate = rate / source.channels * outChannels;
    }
    return static_cast<int>(
        std::clamp(rate, kLeastBitRatePerChannel * outChannels, kMostBitRatePerChannel * outChannels));
}

}  // namespace

AudioEncoding ChooseAudioEncoding(const JobSettings& settings, const AudioSourceFacts& source)
{
    AudioEncoding encoding;
    encoding.channels = settings.channels;
    // A positive setting wins; 0 or less keeps the value derived from the source.
    encoding.sampleRate = settings.sampleRate > 0 ? settings.sampleRate : SourceSampleRate(source.sampleRate);
    encoding.bitRate = settings.audioBitRate > 0 ? settings.audioBitRate : SourceBitRate(source, settings.channels);
    return encoding;
}

void ConfigureAudioEncoder(const AudioEncoding& encoding, AVCodecContext& encoder)
{
    encoder.sample_rate = encoding.sampleRate;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    // With a time base of 1/sample rate, the encoder's timestamps count samples.
    encoder.time_base = AVRational{1, encoding.sampleRate};
    encoder.bit_rate = encoding.bitRate;
    // The existing layout is released before the default for the channel count replaces it.
    av_channel_layout_uninit(&encoder.ch_layout);
    av_channel_layout_default(&encoder.ch_layout, encoding.channels);
}
