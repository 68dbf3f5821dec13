// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// One job file's output, from its work names to its published name: the
// pieces written while it converts (an interrupted run's first), their join
// into an ordinary MP4 under a hidden name beside them, the check of what
// that holds, the rename that gives it its name without replacing anything
// (a stopped file's says it is partial), and its source's date. A failed
// file's work files go; a paused file's pieces stay for the resume.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileFailure.h"
#include "engine/core/JobHooks.h"
#include "engine/output/OutputCheck.h"
#include "engine/output/OutputFile.h"
#include "engine/output/OutputMetadata.h"
#include "engine/output/WorkFiles.h"

extern "C" {
#include <libavformat/avformat.h>
}

class FileOutput {
public:
    FileOutput() = default;
    // `wanted`: the name the job gave the output; `write`: how its bytes
    // reach the disk (JobHooks).
    FileOutput(std::string wanted, OutputWriteFunction write);

    const std::string& wanted() const { return wanted_; }
    OutputWriteFunction write() const { return write_; }

    // The pieces so far, oldest first: an interrupted run's, then this run's.
    const std::vector<std::string>& pieces() const { return pieces_; }
    // The interrupted run's pieces this run continues (cut to their whole
    // fragments already).
    void ContinuePieces(std::vector<std::string> pieces) { pieces_ = std::move(pieces); }
    // Creates this run's piece, made by us exclusively under the first free
    // hidden piece name (WorkFiles.h), and counts it among the pieces. 0, or
    // the AVERROR code.
    int CreatePiece(std::unique_ptr<OutputFile>& piece);
    // The pieces go: once joined, or when the file failed.
    void RemovePieces();

    // The joined output is a second copy of the pieces: true when the disk
    // has room for it (or its room cannot be told; the join then finds out).
    bool RoomToJoin() const;
    // Joins the pieces into an ordinary MP4 with its index in front, under a
    // hidden name beside them, with the streams of `layout` and the source's
    // `description`: the index goes into room kept for it before the
    // samples, so each byte is written once. 0, or the AVERROR code.
    int Join(const AVFormatContext& layout, const OutputMetadata& description);
    // The joined output is checked (at the seams between its pieces too),
    // then given its name (a stopped file's
    // says it is partial). FailureKind::None and published() set, or why not.
    FileFailure CheckAndPublish(const OutputExpectation& expected);
    // The joined output goes (a failed file leaves nothing behind).
    void RemoveJoined();

    // Where the output went: the job's name, or the next free one when that
    // was taken meanwhile; empty before it is published.
    const std::string& published() const { return published_; }
    // The published output takes `source`'s modification time; false when
    // it could not.
    bool KeepSourceDate(const std::string& source) const;

private:
    // A file of ours, made exclusively under the first free work name of
    // `kind`; set only on success. 0, or the AVERROR code.
    int CreateWorkFile(WorkFileKind kind, std::unique_ptr<OutputFile>& file) const;

    std::string wanted_;
    OutputWriteFunction write_ = nullptr;
    std::vector<std::string> pieces_;
    std::unique_ptr<OutputFile> joined_;  // nullptr until joined, and after it went
    std::vector<double> seams_;           // where the joined output's pieces meet, seconds
    std::string published_;
};
