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
constexpr std::array<std::string_view, 10> kKeptFormatKeys = {
    kCreationTime,
    "title",
    "comment",
    "location",  // ISO 6709; the muxer writes it as a 3GPP 'loci' box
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

const std::string* Find(const MetadataTags& tags, std::string_view key)
{
    const auto found = std::find_if(tags.begin(), tags.end(), [key](const auto& entry) { return entry.first == key; });
    return found != tags.end() && !found->second.empty() ? &found->second : nullptr;
}

MetadataTags KeptFormatTags(const SourceDescription& source)
{
    MetadataTags kept;
    for (const std::string_view key : kKeptFormatKeys) {
        if (const std::string* value = Find(source.format, key)) {
            kept.emplace_back(key, *value);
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

MetadataTags KeptStreamTags(const MetadataTags& stream)
{
    MetadataTags kept;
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
