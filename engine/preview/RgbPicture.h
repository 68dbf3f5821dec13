// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A picture ready to show: 8-bit RGB, 3 bytes a pixel, rows packed one after
// another (a row is width * 3 bytes). Empty when none could be made.

#include <cstdint>
#include <vector>

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return pixels.empty(); }
    int rowBytes() const { return width * 3; }
};
