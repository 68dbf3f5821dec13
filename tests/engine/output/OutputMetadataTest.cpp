// SPDX-License-Identifier: GPL-2.0-or-later
// What the output keeps of a source's description: only what the source
// says, under the names its readers look for, and chapters within the output.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/OutputMetadata.h"

namespace {

using Tags = std::map<std::string, std::string>;

// Chapter times and the output end are in microseconds.
constexpr std::int64_t kSecond = 1'000'000;
// An ISO 6709 place with latitude and longitude but no height.
constexpr const char* kParis = "+48.8584+002.2945/";

// One case: a source's format tags, per-stream tags and chapters, the output's end, and what
// ChooseOutputMetadata must pick.
struct MetadataCase {
    std::string name;
    SourceDescription source;
    // kUnknownEndUs leaves every chapter uncut.
    std::int64_t outputEndUs = kUnknownEndUs;
    Tags format;
    std::vector<Tags> streams;
    std::vector<Chapter> chapters;
    // In every case here this is true exactly when the expected format tags include a
    // com.apple.quicktime key.
    bool quickTimeKeys = false;
};

// Lets gtest print a failing case by its name.
void PrintTo(const MetadataCase& c, std::ostream* out)
{
    *out << c.name;
}

Tags AsMap(const MetadataTags& tags)
{
    // Comparing as std::map ignores the order of the chosen tags; a duplicate key would keep only
    // its first value.
    return Tags(tags.begin(), tags.end());
}

class OutputMetadataChoice : public testing::TestWithParam<MetadataCase> {};

TEST_P(OutputMetadataChoice, KeepsWhatTheSourceSays)
{
    const MetadataCase& c = GetParam();
    const OutputMetadata chosen = ChooseOutputMetadata(c.source, c.outputEndUs);
    EXPECT_EQ(AsMap(chosen.format), c.format);
    // ASSERT stops the test before the loop could index past the chosen streams.
    ASSERT_EQ(chosen.streams.size(), c.streams.size());
    for (std::size_t i = 0; i < c.streams.size(); ++i) {
        EXPECT_EQ(AsMap(chosen.streams[i]), c.streams[i]) << "stream " << i;
    }
    EXPECT_EQ(chosen.chapters, c.chapters);
    EXPECT_EQ(chosen.quickTimeKeys, c.quickTimeKeys);
}

// Dropped: major_brand, encoder, software, handler_name, language "und", capture fps, and
// Matroska's ENCODER and DURATION. A QuickTime place is also written as "location". An Android
// place, maker and model are copied to the QuickTime keys. Matroska's capital tags become lower
// case, with DATE_RELEASED as "date", and a lower-case tag wins over its capital form. A
// container's missing date comes from its first stream. A localized place survives only beside
// "location". Chapters starting past the end are dropped, one across it is cut, and a negative
// start becomes 0.
const MetadataCase kCases[] = {
    {"an iPhone's keys are kept, the muxer's bookkeeping is not",
     {{{"major_brand", "qt  "},
       {"creation_time", "2024-05-01T10:20:30.000000Z"},
       {"com.apple.quicktime.location.ISO6709", "+48.8584+002.2945+035.000/"},
       {"com.apple.quicktime.make", "Apple"},
       {"com.apple.quicktime.model", "iPhone 13"},
       {"com.apple.quicktime.creationdate", "2024-05-01T12:20:30+0200"},
       {"com.apple.quicktime.software", "17.1"},
       {"encoder", "Lavf59.27.100"}},
      {{{"language", "und"}, {"handler_name", "Core Media Video"}}, {{"language", "fra"}}},
      {}},
     kUnknownEndUs,
     {{"creation_time", "2024-05-01T10:20:30.000000Z"},
      {"com.apple.quicktime.location.ISO6709", "+48.8584+002.2945+035.000/"},
      {"location", "+48.8584+002.2945+035.000/"},
      {"com.apple.quicktime.make", "Apple"},
      {"com.apple.quicktime.model", "iPhone 13"},
      {"com.apple.quicktime.creationdate", "2024-05-01T12:20:30+0200"}},
     {{}, {{"language", "fra"}}},
     {},
     true},
    {"an Android phone's location and camera also under the photo libraries' keys",
     {{{"location", kParis},
       {"location-eng", kParis},
       {"com.android.manufacturer", "Google"},
       {"com.android.model", "Pixel 7"},
       {"com.android.capture.fps", "30.000000"}},
      {{}},
      {}},
     kUnknownEndUs,
     {{"location", kParis},
      {"location-eng", kParis},
      {"com.apple.quicktime.location.ISO6709", kParis},
      {"com.android.manufacturer", "Google"},
      {"com.apple.quicktime.make", "Google"},
      {"com.android.model", "Pixel 7"},
      {"com.apple.quicktime.model", "Pixel 7"}},
     {{}},
     {},
     true},
    {"title and comment alone stay iTunes items",
     {{{"title", "Holiday"}, {"comment", "At the sea"}, {"encoder", "Lavf"}}, {{}, {}}, {}},
     kUnknownEndUs,
     {{"title", "Holiday"}, {"comment", "At the sea"}},
     {{}, {}},
     {},
     false},
    {"a source without a description gives none", {{}, {{}, {}}, {}}, kUnknownEndUs, {}, {{}, {}}, {}, false},
    {"empty values are nothing", {{{"title", ""}, {"location", ""}}, {{}}, {}}, kUnknownEndUs, {}, {{}}, {}, false},
    {"the date of a container without one comes from its first stream",
     {{}, {{{"creation_time", "2023-01-02T03:04:05.000000Z"}}, {}}, {}},
     kUnknownEndUs,
     {{"creation_time", "2023-01-02T03:04:05.000000Z"}},
     {{{"creation_time", "2023-01-02T03:04:05.000000Z"}}, {}},
     {},
     false},
    {"each stream keeps its own date, and one without gets none",
     {{{"creation_time", "2016-03-04T05:06:07.000000Z"}},
      {{{"creation_time", "2014-01-02T03:04:05.000000Z"}, {"language", "deu"}}, {{"handler_name", "Sound"}}},
      {}},
     kUnknownEndUs,
     {{"creation_time", "2016-03-04T05:06:07.000000Z"}},
     {{{"creation_time", "2014-01-02T03:04:05.000000Z"}, {"language", "deu"}}, {}},
     {},
     false},
    {"Matroska's tags in capitals become MP4's items",
     {{{"TITLE", "Harbour"},
       {"COMMENT", "Evening"},
       {"DATE_RELEASED", "2014"},
       {"ARTIST", "Someone"},
       {"COPYRIGHT", "(c) 2014 Someone"},
       {"ENCODER", "Lavf"},
       {"DURATION", "00:00:02.000000000"}},
      {{{"DURATION", "00:00:02.000000000"}}},
      {}},
     kUnknownEndUs,
     {{"title", "Harbour"},
      {"comment", "Evening"},
      {"date", "2014"},
      {"artist", "Someone"},
      {"copyright", "(c) 2014 Someone"}},
     {{}},
     {},
     false},
    {"a tag under MP4's name wins over Matroska's",
     {{{"title", "Segment title"}, {"TITLE", "Tag title"}}, {{}}, {}},
     kUnknownEndUs,
     {{"title", "Segment title"}},
     {{}},
     {},
     false},
    {"MP4's artist, copyright and date, and the language of its place",
     {{{"artist", "Someone"},
       {"copyright", "(c) 2014"},
       {"date", "2014-06-01"},
       {"location-deu", kParis},
       {"location", kParis},
       {"location-fra", "+01.0000+002.0000/"},
       {"location-und", kParis}},
      {{}},
      {}},
     kUnknownEndUs,
     {{"artist", "Someone"},
      {"copyright", "(c) 2014"},
      {"date", "2014-06-01"},
      {"location", kParis},
      {"location-deu", kParis},
      {"com.apple.quicktime.location.ISO6709", kParis}},
     {{}},
     {},
     true},
    {"a place's language without the place is nothing",
     {{{"location-deu", kParis}}, {{}}, {}},
     kUnknownEndUs,
     {},
     {{}},
     {},
     false},
    {"chapters past the output's end are dropped, one across it is cut",
     {{}, {{}}, {{0, 1 * kSecond, "Arrival"}, {1 * kSecond, 5 * kSecond, "Top"}, {6 * kSecond, 8 * kSecond, "Away"}}},
     2 * kSecond,
     {},
     {{}},
     {{0, 1 * kSecond, "Arrival"}, {1 * kSecond, 2 * kSecond, "Top"}},
     false},
    {"a chapter from before the start begins at it; an unknown end cuts nothing",
     {{}, {{}}, {{-kSecond / 2, kSecond, ""}, {kSecond, 90 * kSecond, "Long"}}},
     kUnknownEndUs,
     {},
     {{}},
     {{0, kSecond, ""}, {kSecond, 90 * kSecond, "Long"}},
     false},
};

// Cases are named through PrintTo rather than a name generator, so instances are numbered.
INSTANTIATE_TEST_SUITE_P(Cases, OutputMetadataChoice, testing::ValuesIn(kCases));

}  // namespace
