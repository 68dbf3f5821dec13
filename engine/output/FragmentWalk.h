// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How much of a fragmented MP4 is whole: a walk over its top-level boxes.
// A file cut off anywhere (a killed process, a lost power) plays up to the
// end of its last fragment whose moof and mdat are both complete; a later
// run continues from there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Reads `size` bytes at `offset` into `out`; false when they cannot be read.
using ReadBytesAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;

// Reads from the open file `fd` (which must outlive the reader).
ReadBytesAt ReadBytesOfFile(int fd);

// A walk over a file's bytes, given how many there are.
using PieceWalk = std::function<std::optional<std::uint64_t>(const ReadBytesAt& read, std::uint64_t fileSize)>;

// `walk` over the regular file at `path` (opened never through a link);
// nothing when it is no regular file that opens, or the walk gives nothing.
std::optional<std::uint64_t> WalkPieceFile(const std::string& path, const PieceWalk& walk);

// The end offset of the last complete fragment of a file of `fileSize`
// bytes; 0 when it has none (or does not begin as a fragmented MP4: ftyp,
// then moov before any fragment). Reads only box headers (at most 16 bytes
// each) and never past fileSize, whatever the boxes claim.
std::uint64_t CompleteFragmentsEnd(const ReadBytesAt& read, std::uint64_t fileSize);

// How many samples the fragments of a fragmented MP4 of `fileSize` bytes
// hold, all tracks together: the sample counts of the track runs (trun) in
// each moof. Reads the moofs, never the samples; nothing when the file
// cannot be read or a moof is larger than any the muxer writes.
std::optional<std::uint64_t> FragmentSampleCount(const ReadBytesAt& read, std::uint64_t fileSize);
