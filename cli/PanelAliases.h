// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

// The output panel's lists, as the command line names them.
enum class PanelList { VideoQuality, FrameSize, FrameRate, AudioQuality, SampleRate };

// The panel's own text for the shorter spellings people type:
// "1280x720" -> "1280*720", "25" -> "25.0 fps", "2000k" -> "2000 kbps",
// "48000" -> "48000 Hz". Any other text comes back unchanged, to be checked
// against the list as it is.
std::string PanelTextFor(PanelList list, std::string_view text);
