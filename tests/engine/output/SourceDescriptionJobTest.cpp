// SPDX-License-Identifier: GPL-2.0-or-later
// A converted file keeps what its source says about itself (when and where
// it was filmed, the camera, title, comment, the audio's language, the
// chapters) and its file date, as the ffmpeg tools read them back; a source
// that says nothing gives an output that says nothing.

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kWhen = "2024-05-01T10:20:30.000000Z";
// A place with latitude and longitude only; kParisHigh adds a height.
constexpr const char* kParis = "+48.8584+002.2945/";
constexpr const char* kParisHigh = "+48.8584+002.2945+035.000/";
// The source's length, also given to the job as each file's end.
constexpr double kSourceSeconds = 2.0;

// Every tag of the format that describes the source: each must be the
// case's, or missing when the case has none.
constexpr std::array<const char*, 14> kDescriptionKeys = {
    "creation_time",
    "location",
    "com.apple.quicktime.location.ISO6709",
    "com.apple.quicktime.make",
    "com.apple.quicktime.model",
    "com.apple.quicktime.creationdate",
    "com.android.manufacturer",
    "com.android.model",
    "title",
    "comment",
    "artist",
    "copyright",
    "date",
    "location-deu",
};

struct ExpectedChapter {
    double startSeconds = 0.0;
    std::string title;
};

struct DescriptionCase {
    std::string name;
    // The source file's extension, which also picks the container ffmpeg writes; "mkv" skips the
    // media header rewrite.
    std::string container;              // of the source
    std::vector<std::string> describe;  // ffmpeg output options that describe the source
    std::string chapters;               // the source's chapters as an FFmpeg metadata file; empty: none
    // The output's expected format tags; any key in kDescriptionKeys missing here must be absent
    // from the output.
    std::map<std::string, std::string> format;
    std::string audioLanguage;  // empty: none
    // The chapters the output must have, in order, by start time and title.
    std::vector<ExpectedChapter> outputChapters;
    // The creation times of the source's tracks (video, audio) as its media
    // headers hold them ("": none), where they are not the file's; the
    // output's tracks keep them.
    std::vector<std::string> streamDates;
};

// Seconds since 1904, as MP4's headers count.
std::uint32_t Mp4Seconds1904(const std::string& isoTime)
{
    // An empty date gives 0, which is written into the header as its time.
    if (isoTime.empty()) {
        return 0;
    }
    std::tm parts{};
    // strptime reads only to the seconds and ignores the fraction and the trailing 'Z'; timegm
    // takes the parts as UTC.
    EXPECT_NE(strptime(isoTime.c_str(), "%Y-%m-%dT%H:%M:%S", &parts), nullptr) << isoTime;
    // 2'082'844'800 is the number of seconds from 1904-01-01 to 1970-01-01, so the Unix epoch
    // gives exactly that value.
    return static_cast<std::uint32_t>(timegm(&parts) + 2'082'844'800LL);
}

// Writes the times into each track's media header (mdhd, version 0), in
// track order, as another camera or editor would have.
void SetMediaHeaderTimes(const std::string& path, const std::vector<std::string>& dates)
{
    std::string bytes = ReadFileBytes(path);
    std::size_t at = 0;
    for (const std::string& date : dates) {
        // Each search starts after the last hit, so the first "mdhd" bytes found are taken as the
        // first track's header, and so on in order.
        at = bytes.find("mdhd", at);
        ASSERT_NE(at, std::string::npos);
        // The version byte follows the four type bytes; version 0 holds 32-bit times.
        ASSERT_EQ(bytes[at + 4], '\0') << "a version 0 header";
        const std::uint32_t seconds = Mp4Seconds1904(date);
        for (std::size_t field = 0; field < 2; ++field) {
            for (std::size_t i = 0; i < 4; ++i) {
                // Offset 8 from the type skips the type, version and flags; both the creation and
                // the modification time are written big-endian.
                bytes[at + 8 + field * 4 + i] = static_cast<char>((seconds >> (24 - 8 * i)) & 0xFF);
            }
        }
        // Stepping past this match makes the next search find the next track's header.
        at += 4;
    }
    WriteFileBytes(path, bytes);
}

void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Writes an FFmpeg metadata file whose chapter spans are in milliseconds, given as start and end
// pairs with a title.
std::string ChapterFile(const std::vector<std::pair<std::pair<int, int>, std::string>>& chapters)
{
    std::string text = ";FFMETADATA1\n";
    for (const auto& [span, title] : chapters) {
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(span.first) +
                "\nEND=" + std::to_string(span.second) + "\ntitle=" + title + "\n";
    }
    return text;
}

// The source: a plain recording, then described by a copy that adds the
// case's tags and chapters.
std::string MakeSource(const TempDir& dir, const DescriptionCase& c)
{
    FixtureSpec spec;
    spec.name = "plain.mp4";
    spec.seconds = kSourceSeconds;
    const std::string plain = MakeFixture(dir.path(), spec);
    const std::string source = dir.file("source." + c.container);
    std::vector<std::string> args = {"-i", plain};
    if (!c.chapters.empty()) {
        const std::string chapters = dir.file("chapters.txt");
        std::ofstream(chapters) << c.chapters;
        // The chapter file is input 1, and `-map_chapters 1` takes the chapters from it rather
        // than from the recording.
        args.insert(args.end(), {"-i", chapters, "-map_chapters", "1"});
    }
    // `-map 0` keeps only the recording's streams, and stream copy leaves them unencoded.
    args.insert(args.end(), {"-map", "0", "-c", "copy"});
    // The describing options come before the output path, so they apply to the source being
    // written.
    args.insert(args.end(), c.describe.begin(), c.describe.end());
    args.push_back(source);
    RunFfmpeg(args);
    // Matroska's streams have no dates of their own.
    if (!c.streamDates.empty() && c.container != "mkv") {
        SetMediaHeaderTimes(source, c.streamDates);
    }
    return source;
}

nlohmann::json ProbeWithChapters(const std::string& path)
{
    const CommandResult probed = RunCommand(
        {"ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-show_chapters", path});
    EXPECT_EQ(probed.exitCode, 0) << "ffprobe could not read " << path;
    // Parsing without exceptions yields a discarded value on bad output instead of throwing.
    return nlohmann::json::parse(probed.output, nullptr, false);
}

std::string Tag(const nlohmann::json& item, const std::string& key)
{
    // A missing tags object or key reads as an empty string, so an absent tag and an empty one
    // compare the same.
    const nlohmann::json tags = item.value("tags", nlohmann::json::object());
    return tags.value(key, std::string());
}

// An ISO 6709 place as its numbers (latitude, longitude, height): the
// 3GPP box spells them with other digits than the phone did.
std::vector<double> PlaceNumbers(const std::string& place)
{
    std::vector<double> numbers;
    // Each '+' or '-' starts a number, and stod stops at the next sign: "+48.8584+002.2945/" gives
    // 48.8584 and 2.2945.
    for (std::size_t at = place.find_first_of("+-"); at != std::string::npos; at = place.find_first_of("+-", at + 1)) {
        numbers.push_back(std::stod(place.substr(at)));
    }
    return numbers;
}

void ExpectSameTag(const std::string& key, const std::string& found, const std::string& expected)
{
    // Places are compared by their numbers; an empty side is compared exactly, so a missing place
    // still fails.
    const bool place = key.starts_with("location") || key == "com.apple.quicktime.location.ISO6709";
    if (!place || found.empty() || expected.empty()) {
        EXPECT_EQ(found, expected) << key;
        return;
    }
    const std::vector<double> got = PlaceNumbers(found);
    const std::vector<double> wanted = PlaceNumbers(expected);
    // A height on one side only makes the counts differ and fails the key.
    ASSERT_EQ(got.size(), wanted.size()) << key << ": " << found;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // 1e-4 allows for the last of four decimal places.
        EXPECT_NEAR(got[i], wanted[i], 1e-4) << key << ": " << found;
    }
}

JobFile OneFile(const std::string& in, const std::string& out, double seconds)
{
    JobFile file;
    file.inPath = in;
    file.outPath = out;
    file.endSeconds = seconds;
    return file;
}

class SourceDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(SourceDescription, OutputSaysWhatTheSourceSaidAndNoMore)
{
    const DescriptionCase& c = GetParam();
    TempDir dir;
    const std::string source = MakeSource(dir, c);
    const std::string out = dir.file("out.mp4");
    // Default job settings, with the job told the source's length.
    const JobSnapshot snapshot = RunJob({OneFile(source, out, kSourceSeconds)});
    ASSERT_EQ(snapshot.files.at(0).status, FileStatus::Converted);

    const nlohmann::json probe = ProbeWithChapters(out);
    const nlohmann::json& format = probe["format"];
    // Every key is checked, present or not, so a tag the source did not give fails as surely as a
    // lost one.
    for (const char* key : kDescriptionKeys) {
        const auto expected = c.format.find(key);
        ExpectSameTag(key, Tag(format, key), expected != c.format.end() ? expected->second : "");
    }
    // Each track's header has its own date (the file's, where the source's
    // tracks had that), or none.
    const std::string when = c.format.contains("creation_time") ? c.format.at("creation_time") : "";
    // Without per-track dates, each track is expected to carry the file's creation time, or
    // nothing when there is none.
    const std::string videoWhen = c.streamDates.empty() ? when : c.streamDates.at(0);
    const std::string audioWhen = c.streamDates.empty() ? when : c.streamDates.at(1);
    for (const nlohmann::json& stream : StreamsOfType(probe, "video")) {
        EXPECT_EQ(Tag(stream, "creation_time"), videoWhen);
    }
    const std::vector<nlohmann::json> audio = StreamsOfType(probe, "audio");
    // The fixture has exactly one audio stream; the ASSERT guards audio[0] below.
    ASSERT_EQ(audio.size(), 1U);
    EXPECT_EQ(Tag(audio[0], "creation_time"), audioWhen);
    // ffprobe reads the media headers; the track headers say the same.
    if (!c.streamDates.empty()) {
        const std::string bytes = ReadFileBytes(out);
        std::size_t at = 0;
        // Video's tkhd then audio's: in a version 0 tkhd the creation time sits 8 bytes after the
        // type, read here big-endian.
        for (const std::string& date : {videoWhen, audioWhen}) {
            at = bytes.find("tkhd", at);
            ASSERT_NE(at, std::string::npos);
            std::uint32_t seconds = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                seconds = (seconds << 8) | static_cast<unsigned char>(bytes[at + 8 + i]);
            }
            EXPECT_EQ(seconds, Mp4Seconds1904(date)) << date;
            // Stepping past this match makes the next search find the audio track's header.
            at += 4;
        }
    }
    const std::string language = Tag(audio[0], "language");
    // "und" counts as no language, matching an empty audioLanguage.
    EXPECT_EQ(language == "und" ? "" : language, c.audioLanguage);

    const nlohmann::json chapters = probe.value("chapters", nlohmann::json::array());
    ASSERT_EQ(chapters.size(), c.outputChapters.size());
    // A missing duration reads as 0, so any chapter end then fails the bound below.
    const double length = std::stod(format.value("duration", "0"));
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // A missing start reads as -1 and fails the comparison.
        EXPECT_NEAR(std::stod(chapters[i].value("start_time", "-1")), c.outputChapters[i].startSeconds, 0.01) << i;
        EXPECT_EQ(Tag(chapters[i], "title"), c.outputChapters[i].title) << i;
        // No chapter may end past the output's length, within 0.05 s.
        EXPECT_LE(std::stod(chapters[i].value("end_time", "1e9")), length + 0.05) << i;
    }
}

// The third case's chapter at 6–8 s lies past the 2 s source and is dropped; the one from 1 s to 5
// s is kept from 1.0 and must end by the output's end. The Matroska case lists "" for both tracks,
// so its tracks must carry no date though the file has one. The last case gives video its own 2014
// date and audio none beside a 2016 file date.
const DescriptionCase kCases[] = {
    {"an iPhone-like MP4 with QuickTime keys and two chapters",
     "mp4",
     {"-movflags", "use_metadata_tags", "-metadata", std::string("creation_time=") + kWhen, "-metadata",
      std::string("com.apple.quicktime.location.ISO6709=") + kParisHigh, "-metadata", "com.apple.quicktime.make=Apple",
      "-metadata", "com.apple.quicktime.model=iPhone 13", "-metadata",
      "com.apple.quicktime.creationdate=2024-05-01T12:20:30+0200", "-metadata", "title=Eiffel", "-metadata:s:a",
      "language=fra"},
     ChapterFile({{{0, 1000}, "Arrival"}, {{1000, 2000}, "Top"}}),
     {{"creation_time", kWhen},
      {"com.apple.quicktime.location.ISO6709", kParisHigh},
      {"location", kParisHigh},
      {"com.apple.quicktime.make", "Apple"},
      {"com.apple.quicktime.model", "iPhone 13"},
      {"com.apple.quicktime.creationdate", "2024-05-01T12:20:30+0200"},
      {"title", "Eiffel"}},
     "fra",
     {{0.0, "Arrival"}, {1.0, "Top"}},
     {}},
    {"an Android-like recording with its location in the user data",
     "mov",
     {"-metadata", std::string("creation_time=") + kWhen, "-metadata", std::string("location=") + kParis, "-metadata",
      "comment=At the tower", "-metadata:s:a", "language=fra"},
     "",
     {{"creation_time", kWhen},
      {"location", kParis},
      {"com.apple.quicktime.location.ISO6709", kParis},
      {"comment", "At the tower"}},
     "fra",
     {},
     {}},
    {"title and chapters, one across the end and one past it",
     "mp4",
     {"-metadata", "title=Walk"},
     ChapterFile({{{0, 1000}, "Start"}, {{1000, 5000}, "Middle"}, {{6000, 8000}, "Later"}}),
     {{"title", "Walk"}},
     "",
     {{0.0, "Start"}, {1.0, "Middle"}},
     {}},
    {"a source that says nothing", "mp4", {}, "", {}, "", {}, {}},
    {"Matroska's tags in capitals, its streams without dates",
     "mkv",
     {"-metadata", "TITLE=Harbour", "-metadata", "COMMENT=Evening", "-metadata", "DATE_RELEASED=2014", "-metadata",
      "ARTIST=Someone", "-metadata", "COPYRIGHT=(c) 2014 Someone", "-metadata", std::string("creation_time=") + kWhen},
     "",
     {{"title", "Harbour"},
      {"comment", "Evening"},
      {"date", "2014"},
      {"artist", "Someone"},
      {"copyright", "(c) 2014 Someone"},
      {"creation_time", kWhen}},
     "",
     {},
     {"", ""}},
    {"an MP4 whose tracks keep their own dates, with artist, copyright and a place in German",
     "mp4",
     {"-metadata", "creation_time=2016-03-04T05:06:07.000000Z", "-metadata", "artist=Someone", "-metadata",
      "copyright=(c) 2014 Someone", "-metadata", std::string("location=") + kParis, "-metadata",
      std::string("location-deu=") + kParis},
     "",
     {{"creation_time", "2016-03-04T05:06:07.000000Z"},
      {"artist", "Someone"},
      {"copyright", "(c) 2014 Someone"},
      {"location", kParis},
      {"location-deu", kParis},
      {"com.apple.quicktime.location.ISO6709", kParis}},
     "",
     {},
     {"2014-01-02T03:04:05.000000Z", ""}},
};

// Cases are printed by name through PrintTo.
INSTANTIATE_TEST_SUITE_P(Sources, SourceDescription, testing::ValuesIn(kCases));

// The output's modification and access times are the source's modification
// time, to the nanosecond, unless the job says otherwise.
class SourceDate : public testing::TestWithParam<bool> {};

TEST_P(SourceDate, OutputTakesTheSourcesDateWhenAsked)
{
    const bool keep = GetParam();
    TempDir dir;
    FixtureSpec spec;
    spec.name = "in.mp4";
    const std::string source = MakeFixture(dir.path(), spec);
    // A time with nonzero nanoseconds, so any loss of precision shows.
    const timespec filmed{1614834367, 123456789};
    const std::array<timespec, 2> times = {filmed, filmed};
    // Sets both access and modification times of the source; flags 0 follow a symbolic link.
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times.data(), 0), 0);

    JobSettings settings = SmallJobSettings();
    settings.keepSourceDate = keep;
    // Taken before the job, so an output dated by its own writing is no earlier than this.
    const std::time_t started = std::time(nullptr);
    const std::string out = dir.file("out.mp4");
    const JobSnapshot snapshot = RunJob({OneFile(source, out, 1.0)}, settings);
    ASSERT_EQ(snapshot.files.at(0).status, FileStatus::Converted);
    // Keeping the date must not raise any warning.
    EXPECT_FALSE(snapshot.files.at(0).warnings.any());

    struct stat facts {};
    ASSERT_EQ(stat(out.c_str(), &facts), 0);
    if (keep) {
        // Both modification and access time must equal the source's modification time, to the
        // nanosecond.
        for (const timespec& time : {facts.st_mtim, facts.st_atim}) {
            EXPECT_EQ(time.tv_sec, filmed.tv_sec);
            EXPECT_EQ(time.tv_nsec, filmed.tv_nsec);
        }
    } else {
        // Without the setting the output keeps its own write time, compared at one-second
        // resolution.
        EXPECT_GE(facts.st_mtim.tv_sec, started);
    }
}

// Instances are named Kept and NotKept after the parameter.
INSTANTIATE_TEST_SUITE_P(KeptAndNot, SourceDate, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Kept" : "NotKept"; });

}  // namespace
