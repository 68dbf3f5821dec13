// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/FileOutput.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/output/FileDate.h"
#include "engine/output/PieceJoin.h"
#include "engine/output/ResumePoint.h"
#include "engine/output/WorkFiles.h"

extern "C" {
#include <libavutil/log.h>
}

FileOutput::FileOutput(std::string wanted, OutputWriteFunction write) : wanted_(std::move(wanted)), write_(write) {}

// The leading :: calls the free function from WorkFiles.h on the list, not this member again.
void FileOutput::RemovePieces()
{
    ::RemovePieces(pieces_);
}

int FileOutput::CreateWorkFile(WorkFileKind kind, std::unique_ptr<OutputFile>& file) const
{
    // The new file is built apart and moved into `file` only on success, so a failed creation
    // leaves the caller's pointer as it was.
    auto created = std::make_unique<OutputFile>();
    const int code =
        created->CreateFirstFree([this, kind](int number) { return WorkFilePath(wanted_, kind, number); }, write_);
    if (code < 0) {
        return code;
    }
    file = std::move(created);
    return 0;
}

int FileOutput::CreatePiece(std::unique_ptr<OutputFile>& piece)
{
    const int code = CreateWorkFile(WorkFileKind::Piece, piece);
    if (code < 0) {
        return code;
    }
    // The path is counted only once its file was made, so pieces_ never names a piece that failed
    // to be created.
    pieces_.push_back(piece->path());
    return 0;
}

bool FileOutput::RoomToJoin() const
{
    // A piece whose size cannot be read adds 0, so the total is a lower bound: pieces of 2 GB and
    // 1 GB with the second unreadable need 2 GB.
    std::uintmax_t bytes = 0;
    for (const std::string& piece : pieces_) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(piece, error);
        bytes += error ? 0 : size;
    }
    // With no pieces, nothing needs room.
    if (pieces_.empty()) {
        return true;
    }
    std::error_code error;
    // The joined file is made beside the pieces, so the free space of the last piece's directory
    // is what counts.
    const std::filesystem::space_info space =
        std::filesystem::space(std::filesystem::path(pieces_.back()).parent_path(), error);
    // An unknown free space passes; the join itself then meets any shortage.
    return error || space.available >= bytes;
}

int FileOutput::Join(const AVFormatContext& layout, const OutputMetadata& description)
{
    // The index is written once, into room kept for it in front; pieces
    // whose samples cannot be counted get none (the muxer then moves it).
    const std::optional<std::uint64_t> samples = CountPieceSamples(pieces_);
    // Without a sample count no room is kept (0), and the muxer places the index itself.
    std::int64_t room = samples ? IndexRoom(*samples, layout, description) : 0;
    for (;;) {
        // Each attempt makes a new finishing file under the next free work name.
        int code = CreateWorkFile(WorkFileKind::Finishing, joined_);
        if (code < 0) {
            return code;
        }
        JoinOutcome joined = JoinPieces(pieces_, layout, description, room, *joined_);
        // The file is closed before the outcome is looked at, so a retry never leaves it open.
        const int closed = joined_->Close();
        if (joined.indexOutgrewRoom) {
            // Never expected (the room is an upper bound): the file is
            // broken; the join is made again with the index moved.
            av_log(nullptr, AV_LOG_WARNING, "The index outgrew its room; joining again\n");
            RemoveJoined();
            // The retry keeps no room, so the muxer moves the index instead.
            room = 0;
            continue;
        }
        seams_ = std::move(joined.seams);
        // A join failure wins over a close failure; with a join of 0 and a close of -28, -28 is
        // returned.
        return joined.code < 0 ? joined.code : closed;
    }
}

FileFailure FileOutput::CheckAndPublish(const OutputExpectation& expected)
{
    OutputExpectation checked = expected;
    // The seams come from the last Join, so they can be checked where the pieces meet.
    checked.seams = seams_;
    FileFailure failure = CheckOutput(joined_->path(), checked);
    if (failure.kind != FailureKind::None) {
        return failure;
    }
    const std::string first = expected.stopped ? PartialOutputPath(wanted_) : wanted_;
    std::string published;
    // `published` receives the name actually used, which may differ from `first` when it was
    // taken.
    const int renamed = PublishOutput(joined_->path(), first, published);
    if (renamed < 0) {
        // published_ then stays unset.
        NoteFailure(failure, FailureKind::OutputCreate, renamed);
    } else {
        published_ = published;
    }
    return failure;
}

void FileOutput::RemoveJoined()
{
    // It does nothing when no joined file exists, so a second call does no harm.
    if (joined_) {
        joined_->Remove();
        joined_.reset();
    }
}

bool FileOutput::KeepSourceDate(const std::string& source) const
{
    // published_ is set only by a successful CheckAndPublish.
    return ::KeepSourceDate(source, published_);
}
