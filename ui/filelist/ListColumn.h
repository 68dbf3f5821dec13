// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The file list's columns, in their order on screen: the one place their
// indexes are kept.

enum class ListColumn {
    Source,  // the file's name; its cell keeps the row's path and length (FileList.h)
    Format,
    Duration,
    FrameSize,
    Quality,  // the video's bit rate
    FrameRate,
    Status,   // also what a screen reader tells with the row's name
    Profile,  // hidden: the video's profile number, as the probe gives it
};

// The index the list takes for `column`.
constexpr int ColumnIndex(ListColumn column)
{
    return static_cast<int>(column);
}

inline constexpr int kListColumnCount = ColumnIndex(ListColumn::Profile) + 1;
