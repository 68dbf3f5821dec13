// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/TrackTimes.h"

#include <array>
#include <limits>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/Mp4Boxes.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/parseutils.h>
}

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr std::int64_t kSecondsBefore1970 = 2'082'844'800;
// A moov read whole: far beyond that of any film (a few MB for hours).
constexpr std::uint64_t kLargestMovie = std::uint64_t{1} << 28;

// A full box's times: after its version (1 byte) and flags (3 bytes).
void AddTimeField(std::string_view bytes, const Mp4Box& box, std::vector<TrackTimeField>& fields)
{
    // A tkhd or mdhd shorter than its version and flags gives no field. Reading the version byte
    // would otherwise run past the box.
    if (box.end - box.contentBegin < 4) {
        return;
    }
    // Version 1 keeps creation and modification as 64-bit values, and any other version as 32-bit
    // ones. For example, a version 0 box with contentBegin 100 gets a field at 104 that needs 8
    // bytes.
    const bool wide = static_cast<unsigned char>(bytes[box.contentBegin]) == 1;
    const std::uint64_t timesBytes = wide ? 16 : 8;
    // Both times must lie inside the box, because SetTrackTimes overwrites them in place.
    if (box.end - box.contentBegin - 4 < timesBytes) {
        return;
    }
    fields.push_back(TrackTimeField{box.contentBegin + 4, wide});
}

}  // namespace

std::vector<std::vector<TrackTimeField>> FindTrackTimeFields(std::string_view moov)
{
    std::vector<std::vector<TrackTimeField>> tracks;
    const std::vector<Mp4Box> top = BoxesWithin(moov, 0, moov.size());
    // Only the first top-level box is looked at. When it is not moov there are no tracks.
    if (top.empty() || top.front().type != "moov") {
        return tracks;
    }
    // Only trak children count. The index in the result is the number of trak boxes before this
    // one, which SetTrackTimes matches against times[i].
    for (const Mp4Box& trak : BoxesWithin(moov, top.front().contentBegin, top.front().end)) {
        if (trak.type != "trak") {
            continue;
        }
        std::vector<TrackTimeField> fields;
        for (const Mp4Box& part : BoxesWithin(moov, trak.contentBegin, trak.end)) {
            if (part.type == "tkhd") {
                AddTimeField(moov, part, fields);
            } else if (part.type == "mdia") {
                for (const Mp4Box& media : BoxesWithin(moov, part.contentBegin, part.end)) {
                    if (media.type == "mdhd") {
                        AddTimeField(moov, media, fields);
                    }
                }
            }
        }
        // A trak without a readable header still adds an empty list, so the tracks after it keep
        // their index.
        tracks.push_back(std::move(fields));
    }
    return tracks;
}

std::uint64_t Mp4Seconds(const std::string& isoTime)
{
    std::int64_t microseconds = 0;
    // Flag 0 makes av_parse_time read a date, not a duration. A failed parse gives 0, which means
    // none.
    if (isoTime.empty() || av_parse_time(&microseconds, isoTime.c_str(), 0) < 0) {
        return 0;
    }
    const std::int64_t seconds = microseconds / 1'000'000;
    // A time at or before 1904 gives 0, and adding the offset must not overflow. For example,
    // 1970-01-01T00:00:10Z is 10 s, which gives 2,082,844,810.
    if (seconds <= -kSecondsBefore1970 || seconds > std::numeric_limits<std::int64_t>::max() - kSecondsBefore1970) {
        return 0;
    }
    return static_cast<std::uint64_t>(seconds + kSecondsBefore1970);
}

namespace {

// The offset and bytes of the file's moov box; the bytes stay empty when it
// has none that can be read.
int ReadMovie(const std::string& url, std::uint64_t& offset, std::string& movie)
{
    AVIOContext* opened = nullptr;
    int result = avio_open2(&opened, url.c_str(), AVIO_FLAG_READ, nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    // ReadIoPtr closes the read context on every return below.
    const ReadIoPtr file(opened);
    AVIOContext* raw = file.get();
    const std::int64_t fileSize = avio_size(raw);
    std::uint64_t at = 0;
    // Walks the top-level boxes while a whole header is left. When the size is unknown (avio_size
    // not positive) the loop never runs and no moov is found.
    while (fileSize > 0 && static_cast<std::uint64_t>(fileSize) - at >= kBoxHeaderBytes) {
        if (avio_seek(raw, static_cast<std::int64_t>(at), SEEK_SET) < 0) {
            break;
        }
        // The size is big-endian. The type is read little-endian so it compares equal to MKTAG.
        std::uint64_t size = avio_rb32(raw);
        const std::uint32_t type = avio_rl32(raw);
        std::uint64_t header = kBoxHeaderBytes;
        if (size == 1) {
            size = avio_rb64(raw);
            header = kLargeBoxHeaderBytes;
        }
        // A size of 0 ("to the end of the file") is smaller than the header, so it ends the walk
        // here. So do a box past the end of the file and a read error.
        if (size < header || size > static_cast<std::uint64_t>(fileSize) - at || raw->error != 0) {
            break;
        }
        if (type == MKTAG('m', 'o', 'o', 'v')) {
            // Seeks back so the bytes begin at the moov header, as FindTrackTimeFields expects.
            // kLargestMovie also keeps the size within an int for avio_read.
            if (size > kLargestMovie || avio_seek(raw, static_cast<std::int64_t>(at), SEEK_SET) < 0) {
                break;
            }
            movie.resize(size);
            const int read = avio_read(raw, reinterpret_cast<unsigned char*>(movie.data()), static_cast<int>(size));
            // A short read leaves the bytes empty, which the caller takes as no moov.
            if (read != static_cast<int>(size)) {
                movie.clear();
            }
            offset = at;
            break;
        }
        at += size;
    }
    // Gives 0 when there is no read error, even when no moov was found.
    result = raw->error;
    return result < 0 ? result : 0;
}

}  // namespace

int SetTrackTimes(AVIOContext& io, const std::string& readBackUrl, const std::vector<std::uint64_t>& times)
{
    if (times.empty()) {
        return 0;
    }
    // Flushes first so the second context reads what the muxer has written.
    avio_flush(&io);
    std::uint64_t offset = 0;
    std::string movie;
    int result = ReadMovie(readBackUrl, offset, movie);
    if (result < 0) {
        return result;
    }
    if (movie.empty()) {
        // The muxer always writes one; the file is whole without the times.
        av_log(nullptr, AV_LOG_WARNING, "The tracks' creation times could not be set\n");
        return 0;
    }
    const std::vector<std::vector<TrackTimeField>> tracks = FindTrackTimeFields(movie);
    // Tracks past the end of times keep their values, and times past the last track are ignored.
    for (std::size_t track = 0; track < tracks.size() && track < times.size(); ++track) {
        const std::uint64_t time = times[track];
        for (const TrackTimeField& field : tracks[track]) {
            // A narrow field cannot hold a time after 2040: none then.
            const std::uint64_t written = field.wide || time <= 0xFFFFFFFFu ? time : 0;
            // field.offset counts from the moov box, so the moov's file offset is added to it.
            if (avio_seek(&io, static_cast<std::int64_t>(offset + field.offset), SEEK_SET) < 0) {
                return io.error < 0 ? io.error : AVERROR(EIO);
            }
            // Writes the same value to both times, which lie back to back.
            for (int i = 0; i < 2; ++i) {  // creation, modification
                if (field.wide) {
                    avio_wb64(&io, written);
                } else {
                    avio_wb32(&io, static_cast<unsigned int>(written));
                }
            }
        }
    }
    avio_flush(&io);
    // 0 when every seek and write succeeded.
    return io.error;
}
