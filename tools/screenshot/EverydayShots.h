// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Pictures of what a user meets in everyday use, each in the language of the
// program folder's settings; `suffix` ("", "-chinese") goes after the name:
//   first-start       the window at its smallest size on a first start: the
//                     videos folder offered, every panel text whole
//   adding-refused    the message naming each file the adding left out
//   row-failed        a failed row's tooltip: plain reason, FFmpeg's line below
//   row-stopped       a stopped row's tooltip: how far it got, where the part is
//   open-dialog       Qt's Open dialog with room for its columns
//   preview           a row's preview: the output picture beside the
//                     source's, what the job will do, the sizes
// `work` holds beach.mp4 and city.mkv, sample clips, by then.

#include <QDir>
#include <QString>

bool SaveEverydayShots(const QDir& out, const QString& work, const QString& suffix);

// A sample clip of test pictures and a tone, made with the ffmpeg tool.
bool MakeSampleClip(const QString& path, int seconds, const QString& size);
