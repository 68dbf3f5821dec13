// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/PieceJoin.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/output/FragmentWalk.h"
#include "engine/output/PieceTimeline.h"
#include "engine/output/TrackTimes.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#define REELSMITH_CODECPAR_SIDE_DATA (LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100))

namespace {

// The index's bound. The fixed boxes (the movie's and each track's headers,
// edit lists, sample descriptions but their parameter sets and side data,
// the tables' own headers) stay well within these: some 1.5 KB for a film's
// two tracks. The room's unused rest is a free box in the file, so the
// bound is kept near: a short file is not made much longer.
constexpr std::int64_t kIndexFixedBytes = 4 * 1024;
constexpr std::int64_t kTrackFixedBytes = 1024;
// The most one sample adds to its track's tables. A picture: a time (stts
// 8), a composition offset (ctts 8), a size (stsz 4), a chunk of its own
// (stsc 12, co64 8), a sync mark (stss 4) and a dependency byte (sdtp 1),
// 45 bytes; a sound frame has no offset, sync mark or dependency byte but a
// sample group (sbgp 8): 48.
constexpr std::int64_t kSampleBytes = 48;
// The boxes around one tag's or one chapter's words.
constexpr std::int64_t kTagBytes = 64;
// More samples than any file holds; beyond it the bound is not worked out.
constexpr std::uint64_t kMostSamples = std::uint64_t{1} << 32;

std::int64_t TagsBytes(const MetadataTags& tags)
{
    std::int64_t bytes = 0;
    for (const auto& [key, value] : tags) {
        bytes += static_cast<std::int64_t>(key.size() + value.size()) + kTagBytes;
    }
    return bytes;
}

std::int64_t DictionaryBytes(const AVDictionary* dictionary)
{
    std::int64_t bytes = 0;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        bytes += static_cast<std::int64_t>(std::strlen(entry->key) + std::strlen(entry->value)) + kTagBytes;
    }
    return bytes;
}

std::int64_t SideDataBytes(const AVStream& stream)
{
    std::int64_t bytes = 0;
#if REELSMITH_CODECPAR_SIDE_DATA
    for (int i = 0; i < stream.codecpar->nb_coded_side_data; ++i) {
        bytes += static_cast<std::int64_t>(stream.codecpar->coded_side_data[i].size) + kTagBytes;
    }
#else
    for (int i = 0; i < stream.nb_side_data; ++i) {
        bytes += static_cast<std::int64_t>(stream.side_data[i].size) + kTagBytes;
    }
#endif
    return bytes;
}

int CopyChapters(const AVFormatContext& layout, AVFormatContext& output)
{
    for (unsigned i = 0; i < layout.nb_chapters; ++i) {
        const AVChapter& from = *layout.chapters[i];
        ChapterPtr chapter(static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter))));
        if (chapter == nullptr) {
            return AVERROR(ENOMEM);
        }
        chapter->id = from.id;
        chapter->time_base = from.time_base;
        chapter->start = from.start;
        chapter->end = from.end;
        if (av_dict_copy(&chapter->metadata, from.metadata, 0) < 0 ||
            av_dynarray_add_nofree(&output.chapters, reinterpret_cast<int*>(&output.nb_chapters), chapter.get()) < 0) {
            return AVERROR(ENOMEM);
        }
        // The output's list owns it now; the format context frees it.
        static_cast<void>(chapter.release());
    }
    return 0;
}

int CopyStreamSideData(const AVStream& from, AVStream& to)
{
#if REELSMITH_CODECPAR_SIDE_DATA
    const AVCodecParameters& source = *from.codecpar;
    AVCodecParameters& target = *to.codecpar;
    for (int i = 0; i < source.nb_coded_side_data; ++i) {
        const AVPacketSideData& side = source.coded_side_data[i];
        if (av_packet_side_data_get(target.coded_side_data, target.nb_coded_side_data, side.type) != nullptr) {
            continue;
        }
        AVPacketSideData* added =
            av_packet_side_data_new(&target.coded_side_data, &target.nb_coded_side_data, side.type, side.size, 0);
        if (added == nullptr) {
            return AVERROR(ENOMEM);
        }
        std::memcpy(added->data, side.data, side.size);
    }
    return 0;
#else
    for (int i = 0; i < from.nb_side_data; ++i) {
        const AVPacketSideData& side = from.side_data[i];
        std::uint8_t* data = av_stream_new_side_data(&to, side.type, side.size);
        if (data == nullptr) {
            return AVERROR(ENOMEM);
        }
        std::memcpy(data, side.data, side.size);
    }
    return 0;
#endif
}

// The output's streams as the layout has them; each piece's packets keep
// their stream's index. The codec parameters are the pieces' (their
// packets' packaging: the encoder's own extradata is in start-code form).
int MakeStreams(const AVFormatContext& layout, const AVFormatContext& firstPiece, AVFormatContext& output)
{
    if (firstPiece.nb_streams != layout.nb_streams) {
        return AVERROR_INVALIDDATA;
    }
    for (unsigned i = 0; i < layout.nb_streams; ++i) {
        const AVStream& from = *layout.streams[i];
        AVStream* stream = avformat_new_stream(&output, nullptr);
        if (stream == nullptr) {
            return AVERROR(ENOMEM);
        }
        if (firstPiece.streams[i]->codecpar->codec_id != from.codecpar->codec_id) {
            return AVERROR_INVALIDDATA;
        }
        int result = avcodec_parameters_copy(stream->codecpar, firstPiece.streams[i]->codecpar);
        if (result < 0) {
            return result;
        }
        stream->codecpar->codec_tag = 0;
        // As the encoder said (the pieces cannot tell): the audio's priming.
        stream->codecpar->initial_padding = from.codecpar->initial_padding;
        stream->time_base = firstPiece.streams[i]->time_base;
        if (av_dict_copy(&stream->metadata, from.metadata, 0) < 0) {
            return AVERROR(ENOMEM);
        }
        stream->disposition = from.disposition;
        result = CopyStreamSideData(from, *stream);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int OpenPiece(const std::string& path, InputFormatPtr& piece)
{
    AVFormatContext* raw = nullptr;
    const int result = avformat_open_input(&raw, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    piece.reset(raw);
    return 0;
}

// Copies one piece's packets onto the output's timeline. The pieces'
// reader knows a sample's length only from the next sample (a fragment's
// last packet comes without one), so each stream's latest packet is held
// until the next shows its length; the last ones take theirs from where
// the piece says the stream ends.
class PieceCopy {
public:
    PieceCopy(AVFormatContext& piece, AVFormatContext& output, int videoIndex)
        : piece_(piece), output_(output), held_(output.nb_streams), videoIndex_(videoIndex)
    {
    }

    // The output time of the piece's first video packet, in seconds.
    std::optional<double> firstVideoSeconds() const { return firstVideoSeconds_; }

    int Run(AVPacket& packet)
    {
        int result = 0;
        while ((result = av_read_frame(&piece_, &packet)) >= 0) {
            const auto index = static_cast<unsigned>(packet.stream_index);
            if (index >= output_.nb_streams || packet.pts == AV_NOPTS_VALUE) {
                av_packet_unref(&packet);
                continue;
            }
            PacketPtr& held = held_[index];
            if (held) {
                if (held->duration <= 0 && packet.dts > held->dts) {
                    held->duration = packet.dts - held->dts;
                }
                result = Write(*held);
                if (result < 0) {
                    return result;
                }
            } else {
                held.reset(av_packet_alloc());
                if (!held) {
                    return AVERROR(ENOMEM);
                }
            }
            av_packet_move_ref(held.get(), &packet);
        }
        if (result != AVERROR_EOF) {
            return result;
        }
        for (unsigned index = 0; index < held_.size(); ++index) {
            PacketPtr& held = held_[index];
            if (!held) {
                continue;
            }
            const std::int64_t end = piece_.streams[index]->duration;
            if (held->duration <= 0 && end != AV_NOPTS_VALUE && end > held->dts) {
                held->duration = end - held->dts;
            }
            result = Write(*held);
            if (result < 0) {
                return result;
            }
        }
        return 0;
    }

private:
    int Write(AVPacket& packet)
    {
        const AVRational timeBase = piece_.streams[packet.stream_index]->time_base;
        const std::int64_t later = PieceTimelineTicks(timeBase);
        packet.pts -= later;
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts -= later;
        }
        const AVRational outputTimeBase = output_.streams[packet.stream_index]->time_base;
        av_packet_rescale_ts(&packet, timeBase, outputTimeBase);
        packet.pos = -1;
        if (packet.stream_index == videoIndex_ && !firstVideoSeconds_) {
            firstVideoSeconds_ = av_q2d(outputTimeBase) * static_cast<double>(packet.pts);
        }
        const int result = av_interleaved_write_frame(&output_, &packet);
        av_packet_unref(&packet);
        return result;
    }

    AVFormatContext& piece_;
    AVFormatContext& output_;
    std::vector<PacketPtr> held_;
    int videoIndex_ = -1;
    std::optional<double> firstVideoSeconds_;
};

// Each output stream's own creation time (0: none) from the description.
std::vector<std::uint64_t> StreamTimes(const OutputMetadata& description, unsigned streams)
{
    std::vector<std::uint64_t> times;
    for (std::size_t i = 0; i < description.streams.size() && i < streams; ++i) {
        std::string when;
        for (const auto& [key, value] : description.streams[i]) {
            if (key == "creation_time") {
                when = value;
            }
        }
        times.push_back(Mp4Seconds(when));
    }
    return times;
}

int VideoIndex(const AVFormatContext& output)
{
    for (unsigned i = 0; i < output.nb_streams; ++i) {
        if (output.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The join itself (JoinPieces). `trailerFailed`: the trailer's write is the
// step that failed.
int Join(const std::vector<std::string>& pieces, const AVFormatContext& layout, const OutputMetadata& description,
         std::int64_t indexRoom, OutputFile& target, std::vector<double>& seams, bool& trailerFailed)
{
    if (pieces.empty()) {
        return AVERROR(EINVAL);
    }
    InputFormatPtr piece;
    int result = OpenPiece(pieces.front(), piece);
    if (result < 0) {
        return result;
    }
    AVFormatContext* rawOutput = nullptr;
    result = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (result < 0 || rawOutput == nullptr) {
        return result < 0 ? result : AVERROR(ENOMEM);
    }
    const OutputFormatPtr output(rawOutput);
    if (av_dict_copy(&output->metadata, layout.metadata, 0) < 0) {
        return AVERROR(ENOMEM);
    }
    result = CopyChapters(layout, *output);
    if (result >= 0) {
        result = MakeStreams(layout, *piece, *output);
    }
    // With its chapters, which the pieces could not hold.
    if (result >= 0) {
        result = WriteOutputMetadata(description, *output);
    }
    if (result < 0) {
        return result;
    }
    output->pb = target.io();
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Without room kept for it, the index goes to the front after the last
    // packet: the muxer reads the file back through this name, which is
    // always the file we made.
    av_freep(&output->url);
    output->url = av_strdup(target.ReadBackUrl().c_str());
    OptionList options;
    result = indexRoom > 0 ? options.Set("moov_size", std::to_string(indexRoom).c_str())
                           : options.Set("movflags", "+faststart");
    if (result >= 0) {
        result = avformat_write_header(output.get(), options.address());
    }
    if (result < 0) {
        return result;
    }
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return AVERROR(ENOMEM);
    }
    const int videoIndex = VideoIndex(*output);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            piece.reset();
            result = OpenPiece(pieces[i], piece);
            if (result < 0) {
                return result;
            }
            if (piece->nb_streams != output->nb_streams) {
                return AVERROR_INVALIDDATA;
            }
        }
        PieceCopy copy(*piece, *output, videoIndex);
        result = copy.Run(*packet);
        if (result < 0) {
            return result;
        }
        if (i > 0 && copy.firstVideoSeconds()) {
            seams.push_back(*copy.firstVideoSeconds());
        }
    }
    result = av_write_trailer(output.get());
    if (result < 0) {
        trailerFailed = true;
        return result;
    }
    // The muxer gave every track the file's time.
    return SetTrackTimes(*target.io(), target.ReadBackUrl(), StreamTimes(description, output->nb_streams));
}

}  // namespace

std::optional<std::uint64_t> CountPieceSamples(const std::vector<std::string>& pieces)
{
    std::uint64_t samples = 0;
    for (const std::string& path : pieces) {
        const std::optional<std::uint64_t> counted = WalkPieceFile(path, FragmentSampleCount);
        if (!counted) {
            return std::nullopt;
        }
        samples += *counted;
    }
    return samples;
}

std::int64_t IndexRoom(std::uint64_t samples, const AVFormatContext& layout, const OutputMetadata& description)
{
    // The chapters' track has a sample for each.
    samples += layout.nb_chapters + description.chapters.size();
    if (samples > kMostSamples) {
        return 0;
    }
    // One track more than the streams: the chapters' or a time code's.
    std::int64_t bytes = kIndexFixedBytes + kTrackFixedBytes + static_cast<std::int64_t>(samples) * kSampleBytes;
    bytes += DictionaryBytes(layout.metadata) + TagsBytes(description.format);
    // A chapter's title is in the chapter list (chpl) as well as its track.
    for (unsigned i = 0; i < layout.nb_chapters; ++i) {
        bytes += 2 * DictionaryBytes(layout.chapters[i]->metadata);
    }
    for (unsigned i = 0; i < layout.nb_streams; ++i) {
        const AVStream& stream = *layout.streams[i];
        // Its parameter sets, in whichever form the track keeps them.
        bytes += kTrackFixedBytes + 2 * static_cast<std::int64_t>(std::max(stream.codecpar->extradata_size, 0));
        bytes += DictionaryBytes(stream.metadata) + SideDataBytes(stream);
    }
    for (const MetadataTags& tags : description.streams) {
        bytes += TagsBytes(tags);
    }
    for (const Chapter& chapter : description.chapters) {
        bytes += 2 * (static_cast<std::int64_t>(chapter.title.size()) + kTagBytes);
    }
    // The muxer takes the room as an int.
    return bytes <= INT_MAX ? bytes : 0;
}

JoinOutcome JoinPieces(const std::vector<std::string>& pieces, const AVFormatContext& layout,
                       const OutputMetadata& description, std::int64_t indexRoom, OutputFile& target)
{
    JoinOutcome outcome;
    bool trailerFailed = false;
    outcome.code = Join(pieces, layout, description, indexRoom, target, outcome.seams, trailerFailed);
    // The muxer finds the index too big for its room only once it has
    // written it there, over the first samples, and says EINVAL; a failed
    // write would have left its own error.
    outcome.indexOutgrewRoom =
        indexRoom > 0 && trailerFailed && outcome.code == AVERROR(EINVAL) && target.writeError() == 0;
    return outcome;
}
