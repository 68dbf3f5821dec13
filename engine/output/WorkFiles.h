// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The files an output passes through before it has its name. While a file
// is converted its output is written under hidden names in the output's
// folder whose ending says what they are (".clip.mp4.converting", then
// ".clip.mp4.1.converting" for a run that continues it, ".clip.mp4.finishing"
// for the ordinary MP4 made from them); the finished file then takes its
// name by a rename that never replaces a file. Nothing half-written ever
// carries a name that looks like a finished output.

#include <string>

enum class WorkFileKind {
    Piece,      // written while converting: a fragmented MP4
    Finishing,  // the pieces joined, before its check and rename
};

// The hidden name of `kind` for the output `wanted`; number 0 is the plain
// one, higher numbers follow when it is taken. The name is shortened at a
// character boundary to stay within the file system's 255 bytes.
std::string WorkFilePath(const std::string& wanted, WorkFileKind kind, int number);

// True when the path's file name is one WorkFilePath makes for a piece: a
// list of pieces handed back by a later run is only ever removed by us when
// it names such files.
bool IsWorkPiecePath(const std::string& path);

// True when the path's file name is one WorkFilePath makes, of either kind.
bool IsWorkFilePath(const std::string& path);

// The first name a stopped file's partial output is offered: clip.mp4 ->
// clip.partial.mp4 (numbered clip.partial(0).mp4, ... when taken).
std::string PartialOutputPath(const std::string& wanted);

// Removes `partial` when it is a regular file under one of the names a
// stopped file's output `wanted` is published under (clip.partial.mp4,
// clip.partial(3).mp4): a later run converted that file in full.
void RemovePartialOutput(const std::string& wanted, const std::string& partial);

// Gives the finished file `from` its name: `first`, or the first free of its
// numbered names (NumberedOutputPath of its stem) when a file, link or
// folder has that name. The rename never replaces anything (renameat2 with
// RENAME_NOREPLACE; on a file system that refuses that flag, link and
// unlink, which never replace either). 0 and `published` set, or a
// negative AVERROR code.
int PublishOutput(const std::string& from, const std::string& first, std::string& published);
