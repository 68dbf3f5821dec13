// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/ResumePoint.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/ffmpeg/NalUnits.h"
#include "engine/file/FileDescriptor.h"
#include "engine/output/FragmentWalk.h"
#include "engine/output/PieceTimeline.h"
#include "engine/output/WorkFiles.h"

namespace {

// The bytes of a piece that are whole fragments; 0 when none (or it is no
// regular file of ours to read).
std::optional<std::uint64_t> WholeBytes(const std::string& path)
{
    // WalkPieceFile supplies the reader and the file's size. The lambda only asks where the
    // piece's complete fragments end, which is the length later used to read and cut it.
    return WalkPieceFile(path, [](const ReadBytesAt& read, std::uint64_t fileSize) {
        return std::optional<std::uint64_t>(CompleteFragmentsEnd(read, fileSize));
    });
}

// The fields kept here are what later pieces must share and what MatchesPieceStream compares with
// an encoder. The extradata stays empty when the piece has none.
std::vector<PieceStream> StreamsOf(const AVFormatContext& piece)
{
    std::vector<PieceStream> streams;
    for (unsigned i = 0; i < piece.nb_streams; ++i) {
        const AVCodecParameters& codec = *piece.streams[i]->codecpar;
        PieceStream stream;
        stream.type = codec.codec_type;
        stream.codecId = codec.codec_id;
        stream.width = codec.width;
        stream.height = codec.height;
        stream.sampleRate = codec.sample_rate;
        if (codec.extradata != nullptr && codec.extradata_size > 0) {
            stream.extradata.assign(codec.extradata, codec.extradata + codec.extradata_size);
        }
        streams.push_back(std::move(stream));
    }
    return streams;
}

bool SameStreams(const std::vector<PieceStream>& a, const std::vector<PieceStream>& b)
{
    // Width, height and sample rate are not compared here. The four-iterator std::equal also fails
    // when the lists differ in length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PieceStream& x, const PieceStream& y) {
        return x.type == y.type && x.codecId == y.codecId && x.extradata == y.extradata;
    });
}

// Where one piece's whole video and audio end on the output's timeline.
struct PieceEnds {
    std::optional<std::int64_t> video;
    std::optional<std::int64_t> audio;
};

// Only packets lying wholly within the first wholeBytes bytes count, so a fragment cut off at the
// end is ignored. A read error ends the loop just as the end of the file does, and nothing is
// returned only when allocation fails.
std::optional<PieceEnds> ReadPiece(AVFormatContext& piece, std::uint64_t wholeBytes, int videoIndex, int audioIndex)
{
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return std::nullopt;
    }
    PieceEnds ends;
    // Packets may come without their length: each stream's packets have
    // one length (constant frame rate, whole AAC frames), so the step from
    // the one before stands in for it.
    std::int64_t lengths[2] = {0, audioIndex >= 0 ? piece.streams[audioIndex]->codecpar->frame_size : 0};
    std::optional<std::int64_t> last[2];
    while (av_read_frame(&piece, packet.get()) >= 0) {
        const AVPacket& read = *packet;
        const bool whole = read.pos >= 0 && static_cast<std::uint64_t>(read.pos) <= wholeBytes &&
                           static_cast<std::uint64_t>(read.size) <= wholeBytes - static_cast<std::uint64_t>(read.pos);
        if (whole && read.pts != AV_NOPTS_VALUE &&
            (read.stream_index == videoIndex || read.stream_index == audioIndex)) {
            const int slot = read.stream_index == videoIndex ? 0 : 1;
            std::int64_t& length = lengths[slot];
            if (read.duration > 0) {
                length = read.duration;
            } else if (last[slot] && read.pts > *last[slot]) {
                length = read.pts - *last[slot];
            }
            last[slot] = read.pts;
            // Subtracting the piece timeline's second puts the end on the output's timeline. With
            // a 1/90000 time base, a picture at pts 990000 lasting 3000 ends at 990000 + 3000 -
            // 90000 = 903000.
            const std::int64_t end =
                read.pts + length - PieceTimelineTicks(piece.streams[read.stream_index]->time_base);
            std::optional<std::int64_t>& reached = slot == 0 ? ends.video : ends.audio;
            // The largest end is kept, so a packet shown earlier than one read before it cannot
            // pull the end back. The first end seeds the value.
            reached = std::max(reached.value_or(end), end);
        }
        av_packet_unref(packet.get());
    }
    return ends;
}

using Bytes = std::vector<std::uint8_t>;

// Parameter sets compare by their bytes, wherever each one lies.
bool SameParameterSets(const std::vector<NalBytes>& a, const std::vector<NalBytes>& b)
{
    // Both the count and the order of the sets must match, and each set is compared byte by byte.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](NalBytes x, NalBytes y) { return std::equal(x.begin(), x.end(), y.begin(), y.end()); });
}

int IndexOfType(const std::vector<PieceStream>& streams, int type)
{
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].type == type) {
            return static_cast<int>(i);
        }
    }
    // -1 means no stream of that type. The streams are searched in order and the first match wins.
    return -1;
}

}  // namespace

bool MatchesPieceStream(const PieceStream& piece, const AVCodecParameters& encoder)
{
    if (piece.type != encoder.codec_type || piece.codecId != encoder.codec_id) {
        return false;
    }
    const Bytes extradata = encoder.extradata != nullptr && encoder.extradata_size > 0
                                ? Bytes(encoder.extradata, encoder.extradata + encoder.extradata_size)
                                : Bytes();
    if (encoder.codec_id == AV_CODEC_ID_H264) {
        const std::vector<NalBytes> sets = H264ParameterSets(piece.extradata);
        // The parameter sets are compared rather than the raw extradata, so the same sets packaged
        // differently still match. The piece must hold at least one set, and the picture size must
        // agree.
        return !sets.empty() && SameParameterSets(sets, H264ParameterSets(extradata)) && piece.width == encoder.width &&
               piece.height == encoder.height;
    }
    // For every other codec the extradata must be byte-identical, and audio must also keep its
    // sample rate. Picture size is not checked here for video other than H.264.
    return piece.extradata == extradata &&
           (encoder.codec_type != AVMEDIA_TYPE_AUDIO || piece.sampleRate == encoder.sample_rate);
}

double ResumePoint::videoSeconds() const
{
    // For example, a videoEnd of 903000 in a 1/90000 time base is about 10.03 seconds.
    return static_cast<double>(videoEnd) * av_q2d(videoTimeBase);
}

std::optional<ResumePoint> ReadResumePoint(const std::vector<std::string>& pieces)
{
    ResumePoint point;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::optional<std::uint64_t> whole = WholeBytes(pieces[i]);
        if (!whole) {
            return std::nullopt;
        }
        // Only a last piece may hold nothing yet: a continuation stopped
        // before its first fragment.
        if (*whole == 0) {
            // The test i == 0 also rejects a lone empty piece. The first piece therefore always
            // holds a fragment, and an empty last piece is set aside without being opened.
            if (i + 1 != pieces.size() || i == 0) {
                return std::nullopt;
            }
            point.emptyPieces.push_back(pieces[i]);
            continue;
        }
        point.pieces.push_back(pieces[i]);
        point.wholeBytes.push_back(*whole);
    }
    if (point.pieces.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < point.pieces.size(); ++i) {
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, LocalFileUrl(point.pieces[i]).c_str(), nullptr, nullptr) < 0) {
            return std::nullopt;
        }
        const InputFormatPtr piece(raw);
        std::vector<PieceStream> streams = StreamsOf(*piece);
        if (i == 0) {
            point.streams = std::move(streams);
        } else if (!SameStreams(streams, point.streams)) {
            return std::nullopt;
        }
        // The indices come from the first piece's streams. Every later piece has matched those
        // streams type by type, so the same indices hold for it.
        const int videoIndex = IndexOfType(point.streams, AVMEDIA_TYPE_VIDEO);
        const int audioIndex = IndexOfType(point.streams, AVMEDIA_TYPE_AUDIO);
        if (videoIndex < 0) {
            return std::nullopt;
        }
        if (i == 0) {
            // The first piece fixes the time bases that every later piece must repeat, so that all
            // ends are counted in the same ticks.
            point.videoTimeBase = piece->streams[videoIndex]->time_base;
            point.audio = audioIndex >= 0;
            if (point.audio) {
                point.audioTimeBase = piece->streams[audioIndex]->time_base;
            }
        } else if (av_cmp_q(point.videoTimeBase, piece->streams[videoIndex]->time_base) != 0 ||
                   (point.audio && av_cmp_q(point.audioTimeBase, piece->streams[audioIndex]->time_base) != 0)) {
            return std::nullopt;
        }
        const std::optional<PieceEnds> ends = ReadPiece(*piece, point.wholeBytes[i], videoIndex, audioIndex);
        if (!ends || !ends->video) {
            return std::nullopt;
        }
        // The pieces share one timeline, so each piece's ends replace the earlier ones and the
        // last piece gives the point. When the last piece has no whole audio packet, an earlier
        // piece's audio end stays.
        point.videoEnd = *ends->video;
        if (ends->audio) {
            point.audioEnd = *ends->audio;
        }
    }
    // A point at or before the output's start is rejected.
    if (point.videoEnd <= 0 || (point.audio && point.audioEnd <= 0)) {
        return std::nullopt;
    }
    return point;
}

double ResumablePiecesSeconds(const std::vector<std::string>& pieces)
{
    const std::optional<ResumePoint> point = ReadResumePoint(pieces);
    // 0 means there is no point to resume from.
    return point ? point->videoSeconds() : 0.0;
}

bool CutPiecesToWholeFragments(const ResumePoint& point)
{
    for (std::size_t i = 0; i < point.pieces.size(); ++i) {
        // O_NOFOLLOW refuses a symlink at the path. A piece is truncated only when it is longer
        // than its whole bytes. The loop stops at the first failure, so earlier pieces may already
        // be cut.
        const FileDescriptor file(::open(point.pieces[i].c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return false;
        }
        if (static_cast<std::uint64_t>(status.st_size) > point.wholeBytes[i] &&
            ::ftruncate(file.get(), static_cast<off_t>(point.wholeBytes[i])) != 0) {
            return false;
        }
    }
    return true;
}

void RemovePieces(const std::vector<std::string>& pieces)
{
    for (const std::string& piece : pieces) {
        struct stat status {};
        // lstat checks the path itself, not a link's target, so only regular files at work-piece
        // paths are unlinked. unlink's result is not checked.
        if (IsWorkPiecePath(piece) && ::lstat(piece.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(piece.c_str());
        }
    }
}
