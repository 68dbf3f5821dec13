// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/StayAwakeWords.h"

// Only the first %1 is replaced, and a text without one comes back as is; e.g. 3 with "Converting
// %1 videos" gives "Converting 3 videos", and 0 takes `many`.
std::string ConvertingText(int files, std::string_view one, std::string_view many)
{
    if (files == 1) {
        return std::string(one);
    }
    std::string text(many);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(files));
    }
    return text;
}
