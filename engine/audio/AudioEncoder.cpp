// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/audio/AudioEncoder.h"

void ConfigureAudioEncoder(const JobSettings& settings, AVCodecContext& encoder)
{
    encoder.sample_rate = settings.sampleRate;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.time_base = AVRational{1, settings.sampleRate};
    encoder.bit_rate = settings.audioBitRate;
    av_channel_layout_uninit(&encoder.ch_layout);
    av_channel_layout_default(&encoder.ch_layout, settings.channels);
}
