// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/OutputMetadata.h"

#include <algorithm>
#include <array>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

namespace {

constexpr std::string_view kCreationTime = "creation_time";
constexpr std::string_view kLanguage = "language";

// The source's own words about itself. The muxer's and the demuxer's
// bookkeeping (brands, encoder, handler names) and what stops being true
// after a conversion (a phone's capture rate) stay behind.
constexpr std::string_view kLocation = "location";
constexpr std::array<std::string_view, 13> kKeptFormatKeys = {
    kCreationTime,
    "title",
    "comment",
    "artist",
    "copyright",
    "date",     // of release
    kLocation,  // ISO 6709; the muxer writes it as a 3GPP 'loci' box
    "com.apple.quicktime.location.ISO6709",
    "com.apple.quicktime.make",
    "com.apple.quicktime.model",
    "com.apple.quicktime.creationdate",  // the local time of filming, with its zone
    "com.android.manufacturer",
    "com.android.model",
};

// The same fact under the name another reader looks for: photo libraries
// read the QuickTime keys, players and ffprobe the 3GPP location. Written
// under `alias` when the source has it only under `name`.
struct SameFact {
    std::string_view name;
    std::string_view alias;
};
constexpr std::array<SameFact, 4> kSameFacts = {{
    {"location", "com.apple.quicktime.location.ISO6709"},
    {"com.apple.quicktime.location.ISO6709", "location"},
    {"com.android.manufacturer", "com.apple.quicktime.make"},
    {"com.android.model", "com.apple.quicktime.model"},
}};

// Matroska's tags, in capitals, under the names the MP4 muxer writes as
// its items: read when the source has no tag of the MP4 name.
struct MatroskaName {
    std::string_view name;
    std::string_view matroska;
};
constexpr std::array<MatroskaName, 5> kMatroskaNames = {{
    {"title", "TITLE"},
    {"comment", "COMMENT"},
    {"date", "DATE_RELEASED"},
    {"artist", "ARTIST"},
    {"copyright", "COPYRIGHT"},
}};

const std::string* Find(const MetadataTags& tags, std::string_view key)
{
    const auto found = std::find_if(tags.begin(), tags.end(), [key](const auto& entry) { return entry.first == key; });
    return found != tags.end() && !found->second.empty() ? &found->second : nullptr;
}

// The tag under its own name, else under Matroska's.
const std::string* FindFormatTag(const MetadataTags& tags, std::string_view key)
{
    if (const std::string* value = Find(tags, key)) {
        return value;
    }
    for (const MatroskaName& name : kMatroskaNames) {
        if (name.name == key) {
            return Find(tags, name.matroska);
        }
    }
    return nullptr;
}

// A language a place name is given in: "location-deu" holds the same place
// as "location", said in German. The muxer writes it as the 3GPP box's
// language.
bool IsLanguageOfPlace(const std::string& key, const std::string& value, const std::string& place)
{
    constexpr std::size_t kCodeLength = 3;
    const std::string_view prefix = "location-";
    if (key.size() != prefix.size() + kCodeLength || !key.starts_with(prefix) || value != place) {
        return false;
    }
    const std::string_view code = std::string_view(key).substr(prefix.size());
    return code != "und" && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

MetadataTags KeptFormatTags(const SourceDescription& source)
{
    MetadataTags kept;
    for (const std::string_view key : kKeptFormatKeys) {
        if (const std::string* value = FindFormatTag(source.format, key)) {
            kept.emplace_back(key, *value);
        }
    }
    if (const std::string* place = Find(source.format, kLocation)) {
        for (const auto& [key, value] : source.format) {
            if (IsLanguageOfPlace(key, value, *place)) {
                kept.emplace_back(key, value);
                break;  // the box holds one
            }
        }
    }
    // A container without a date of its own (Matroska from some cameras)
    // may carry it on its first stream.
    if (Find(kept, kCreationTime) == nullptr && !source.streams.empty()) {
        if (const std::string* value = Find(source.streams.front(), kCreationTime)) {
            kept.emplace(kept.begin(), kCreationTime, *value);
        }
    }
    for (const SameFact& fact : kSameFacts) {
        const std::string* value = Find(kept, fact.name);
        if (value != nullptr && Find(kept, fact.alias) == nullptr) {
            const std::string copy = *value;
            kept.emplace_back(fact.alias, copy);
        }
    }
    return kept;
}

// A stream's own time of making, never the file's: the joined file's
// tracks are given it (PieceJoin).
MetadataTags KeptStreamTags(const MetadataTags& stream)
{
    MetadataTags kept;
    if (const std::string* made = Find(stream, kCreationTime)) {
        kept.emplace_back(kCreationTime, *made);
    }
    const std::string* language = Find(stream, kLanguage);
    if (language != nullptr && *language != "und") {
        kept.emplace_back(kLanguage, *language);
    }
    return kept;
}

std::vector<Chapter> KeptChapters(const std::vector<Chapter>& chapters, std::int64_t outputEndUs)
{
    std::vector<Chapter> kept;
    for (const Chapter& chapter : chapters) {
        Chapter cut = chapter;
        cut.startUs = std::max<std::int64_t>(cut.startUs, 0);
        cut.endUs = std::min(cut.endUs, outputEndUs);
        if (cut.endUs > cut.startUs) {
            kept.push_back(std::move(cut));
        }
    }
    return kept;
}

MetadataTags ReadTags(const AVDictionary* dictionary)
{
    MetadataTags tags;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        tags.emplace_back(entry->key, entry->value);
    }
    return tags;
}

int WriteTags(const MetadataTags& tags, AVDictionary** dictionary)
{
    for (const auto& [key, value] : tags) {
        const int result = av_dict_set(dictionary, key.c_str(), value.c_str(), 0);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int WriteChapters(const std::vector<Chapter>& chapters, AVFormatContext& output)
{
    if (chapters.empty()) {
        return 0;
    }
    output.chapters = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
    if (output.chapters == nullptr) {
        return AVERROR(ENOMEM);
    }
    // Counted as each is made, so the format context frees what was made.
    for (const Chapter& chapter : chapters) {
        auto* made = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (made == nullptr) {
            return AVERROR(ENOMEM);
        }
        made->id = output.nb_chapters;
        made->time_base = AV_TIME_BASE_Q;
        made->start = chapter.startUs;
        made->end = chapter.endUs;
        output.chapters[output.nb_chapters] = made;
        ++output.nb_chapters;
        if (!chapter.title.empty()) {
            const int result = av_dict_set(&made->metadata, "title", chapter.title.c_str(), 0);
            if (result < 0) {
                return result;
            }
        }
    }
    return 0;
}

}  // namespace

OutputMetadata ChooseOutputMetadata(const SourceDescription& source, std::int64_t outputEndUs)
{
    OutputMetadata output;
    output.format = KeptFormatTags(source);
    for (const MetadataTags& stream : source.streams) {
        output.streams.push_back(KeptStreamTags(stream));
    }
    output.chapters = KeptChapters(source.chapters, outputEndUs);
    output.quickTimeKeys = std::any_of(output.format.begin(), output.format.end(),
                                       [](const auto& entry) { return entry.first.starts_with("com."); });
    return output;
}

SourceDescription ReadSourceDescription(const AVFormatContext& source, const std::vector<std::int32_t>& streams)
{
    SourceDescription description;
    description.format = ReadTags(source.metadata);
    for (const std::int32_t index : streams) {
        description.streams.push_back(ReadTags(source.streams[index]->metadata));
    }
    const std::int64_t startUs = source.start_time != AV_NOPTS_VALUE ? source.start_time : 0;
    for (unsigned int i = 0; i < source.nb_chapters; ++i) {
        const AVChapter& chapter = *source.chapters[i];
        Chapter kept;
        kept.startUs = av_rescale_q(chapter.start, chapter.time_base, AV_TIME_BASE_Q) - startUs;
        kept.endUs = av_rescale_q(chapter.end, chapter.time_base, AV_TIME_BASE_Q) - startUs;
        const AVDictionaryEntry* title = av_dict_get(chapter.metadata, "title", nullptr, 0);
        kept.title = title != nullptr ? title->value : "";
        description.chapters.push_back(std::move(kept));
    }
    return description;
}

int WriteOutputMetadata(const OutputMetadata& metadata, AVFormatContext& output)
{
    int result = WriteTags(metadata.format, &output.metadata);
    const std::size_t streams = std::min<std::size_t>(metadata.streams.size(), output.nb_streams);
    for (std::size_t i = 0; i < streams && result >= 0; ++i) {
        result = WriteTags(metadata.streams[i], &output.streams[i]->metadata);
    }
    if (result >= 0) {
        result = WriteChapters(metadata.chapters, output);
    }
    // Added to the muxer's other flags, not in their place.
    if (result >= 0 && metadata.quickTimeKeys) {
        result = av_opt_set(output.priv_data, "movflags", "+use_metadata_tags", 0);
    }
    return result;
}
