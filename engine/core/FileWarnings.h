// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// The source's data ends before the length it states (a download cut off,
// a card pulled out): what was read converted.
struct SourceCut {
    double readSeconds = 0.0;    // how far the source's data reached
    double statedSeconds = 0.0;  // the length the source states; 0 when it states none
};

// What a file lost on the way although it converted: written by the worker
// with the file's result, turned into words by the windows and the CLI.
struct FileWarnings {
    std::int64_t damagedPackets = 0;     // rejected by the decoders as bad data, and skipped
    std::int64_t concealedPictures = 0;  // given by the video decoder with the damage concealed
    std::int64_t corruptPackets = 0;     // marked damaged by the source's container, decoded all the same
    std::optional<SourceCut> cut;
    bool dateNotKept = false;  // the output could not be given its source's date

    bool any() const
    {
        return damagedPackets > 0 || concealedPictures > 0 || corruptPackets > 0 || cut.has_value() || dateNotKept;
    }
};
