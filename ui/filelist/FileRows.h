// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a file-list row knows besides the texts it shows: kept under roles of
// its own in the row's first cell, so a job never reads state back out of
// display texts.

#include <QString>

#include <cstdint>

class CheckListView;

// The first cell shows the file's name, with the whole path as its tooltip.
void SetRowSource(CheckListView& list, int row, const QString& path, std::int64_t durationMs);
QString RowSourcePath(const CheckListView& list, int row);
std::int64_t RowDurationMs(const CheckListView& list, int row);  // 0 when unknown

// The last component of a path, without a look at the file system.
QString FileNameOf(const QString& path);
