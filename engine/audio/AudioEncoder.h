// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The audio encoder's settings for a job file.

#include "engine/job/JobSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

// The job's sample rate, bit rate and channels, in planar float samples
// (AAC's own format).
void ConfigureAudioEncoder(const JobSettings& settings, AVCodecContext& encoder);
