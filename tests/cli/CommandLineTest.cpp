// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "cli/JsonText.h"
#include "cli/PanelAliases.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// `convert -o /tmp OPTIONS a.mp4` as the command reads it.
std::optional<ConvertOptions> ConvertWith(const std::vector<std::string>& options, std::string& error)
{
    // Builds the argument list with the output folder first, the given options in the middle and
    // the single file last. For example, {"--rate", "25"} becomes -o /tmp --rate 25 a.mp4, which
    // is what ParseConvertArguments receives.
    std::vector<std::string> args = {"-o", "/tmp"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("a.mp4");
    return ParseConvertArguments(args, error);
}

}  // namespace

// Each case goes through ReadCommandLine whole. A refusal always comes back as Print with exit
// code 2 and an empty stdout. A parse that succeeds comes back as Convert or Probe with exit code
// 0 and no output, which leaves the work itself to the caller.
TEST(CommandLine, HelpVersionAndRefusals)
{
    // When errHas is empty, stderr must be empty. Otherwise stderr only has to contain it, so the
    // wording around it may change without breaking the test.
    struct Case {
        std::vector<std::string> args;
        CliAction action;
        int exitCode;
        std::string outStart;  // what stdout begins with
        std::string errHas;    // a part stderr must hold; empty: stderr empty
    };
    // The "--" ends option parsing, so "--help" after it is taken as a file to probe. --resume
    // accepts -v but refuses a file, --size and --always-encode with the same message.
    const Case cases[] = {
        {{"--help"}, CliAction::Print, 0, ProgramHelp(), ""},
        {{"-h"}, CliAction::Print, 0, ProgramHelp(), ""},
        {{"--version"}, CliAction::Print, 0, "reelsmith-cli " REELSMITH_VERSION "\n", ""},
        {{"convert", "--help"}, CliAction::Print, 0, ConvertHelp(), ""},
        {{"convert", "-o", "/tmp", "-h", "a.mp4"}, CliAction::Print, 0, ConvertHelp(), ""},
        {{"probe", "-h"}, CliAction::Print, 0, ProbeHelp(), ""},
        {{"probe", "--", "--help"}, CliAction::Probe, 0, "", ""},  // a file named --help
        {{}, CliAction::Print, 2, "", "Usage: reelsmith-cli"},
        {{"frobnicate", "a.mp4"}, CliAction::Print, 2, "", "'frobnicate' is not a command"},
        {{"--frobnicate"}, CliAction::Print, 2, "", "unknown option '--frobnicate'"},
        {{"probe"}, CliAction::Print, 2, "", "probe needs at least one FILE"},
        {{"probe", "--xml", "a.mp4"}, CliAction::Print, 2, "", "probe does not know the option --xml"},
        {{"convert", "a.mp4"}, CliAction::Print, 2, "", "no output folder (-o DIR)"},
        {{"convert", "-o", "/tmp", "--rate", "26", "a.mp4"},
         CliAction::Print,
         2,
         "",
         "--rate takes one of: same, \"8.0 fps\""},
        {{"convert", "-o", "/tmp", "--size", "1280x721", "a.mp4"}, CliAction::Print, 2, "", "--size takes one of"},
        {{"convert", "-o", "/tmp", "a.mp4"}, CliAction::Convert, 0, "", ""},
        {{"convert", "--resume"}, CliAction::Convert, 0, "", ""},
        {{"convert", "--resume", "-v"}, CliAction::Convert, 0, "", ""},
        {{"convert", "--resume", "a.mp4"}, CliAction::Print, 2, "", "--resume takes no output folder"},
        {{"convert", "--resume", "--size", "1280x720"}, CliAction::Print, 2, "", "--resume takes no output folder"},
        {{"convert", "--resume", "--always-encode"}, CliAction::Print, 2, "", "--resume takes no output folder"},
        {{"convert", "-o", "/tmp", "--sample-rate", "96000", "a.mp4"},
         CliAction::Print,
         2,
         "",
         "--sample-rate takes one of: same, \"44100 Hz\""},
    };
    // Joins the arguments with a trailing space so that every failed expectation names its case.
    // For example, the case {"probe", "--xml", "a.mp4"} prints "probe --xml a.mp4 ".
    for (const Case& c : cases) {
        std::string words;
        for (const std::string& arg : c.args) {
            words += arg + " ";
        }
        const CommandLine line = ReadCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << words;
        EXPECT_EQ(line.exitCode, c.exitCode) << words;
        // Comparing only the prefix would accept any output when outStart is empty. The emptiness
        // check on the next line closes that gap, so an empty outStart requires an empty stdout.
        EXPECT_EQ(line.out.substr(0, c.outStart.size()), c.outStart) << words;
        EXPECT_EQ(line.out.empty(), c.outStart.empty()) << words;
        if (c.errHas.empty()) {
            EXPECT_EQ(line.err, "") << words;
        } else {
            // On failure, prints the actual stderr after the arrow so the missing part can be
            // compared against it.
            EXPECT_NE(line.err.find(c.errHas), std::string::npos) << words << "-> " << line.err;
        }
    }
}

TEST(CommandLine, ShortSpellingsBecomeThePanelsTexts)
{
    struct Case {
        std::vector<std::string> options;
        ConvertOptions expected;  // only the five panel texts are compared
    };
    // Builds an expected ConvertOptions with only the five panel texts set. The other fields keep
    // their defaults and are never compared.
    const auto panel = [](const char* quality, const char* size, const char* rate, const char* audio,
                          const char* sample) {
        ConvertOptions options;
        options.videoQuality = quality;
        options.frameSize = size;
        options.frameRate = rate;
        options.audioQuality = audio;
        options.sampleRate = sample;
        return options;
    };
    // The first case shows that, with no options at all, every panel text is "same".
    const Case cases[] = {
        {{}, panel("same", "same", "same", "same", "same")},
        {{"--quality", "2000 kbps", "--size", "1280*720", "--rate", "25.0 fps", "--audio-quality", "128 kbps",
          "--sample-rate", "48000 Hz"},
         panel("2000 kbps", "1280*720", "25.0 fps", "128 kbps", "48000 Hz")},
        {{"--quality", "2000k", "--size", "1280x720", "--rate", "25", "--audio-quality", "128K", "--sample-rate",
          "48000"},
         panel("2000 kbps", "1280*720", "25.0 fps", "128 kbps", "48000 Hz")},
        {{"--size", "1080X1920", "--rate", "29.97", "--quality", "100000k"},
         panel("100000 kbps", "1080*1920", "29.97 fps", "same", "same")},
        {{"--rate", "23.975"}, panel("same", "same", "23.975 fps", "same", "same")},
        {{"--rate", "60.00"}, panel("same", "same", "60.0 fps", "same", "same")},
        {{"--audio-quality", "same", "--sample-rate", "same"}, panel("same", "same", "same", "same", "same")},
        {{"--audio-quality", "64k", "--sample-rate", "44100"}, panel("same", "same", "same", "64 kbps", "44100 Hz")},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ConvertOptions> options = ConvertWith(c.options, error);
        // ASSERT rather than EXPECT, because a refused case has no options to compare. The
        // parser's error text is shown instead.
        ASSERT_TRUE(options.has_value()) << error;
        EXPECT_EQ(options->videoQuality, c.expected.videoQuality);
        EXPECT_EQ(options->frameSize, c.expected.frameSize);
        EXPECT_EQ(options->frameRate, c.expected.frameRate);
        EXPECT_EQ(options->audioQuality, c.expected.audioQuality);
        EXPECT_EQ(options->sampleRate, c.expected.sampleRate);
    }
}

// The outputs keep their sources' dates unless told otherwise; the last
// word counts, and the help names both.
TEST(CommandLine, KeepDateIsOnUnlessTurnedOff)
{
    // keepDate defaults to true in the Case struct, matching the command's own default.
    struct Case {
        std::vector<std::string> options;
        bool keepDate = true;
    };
    // The last flag wins even with another option in between. "--no-keep-date --keep-date" gives
    // true, and "--keep-date -v --no-keep-date" gives false.
    const Case cases[] = {
        {{}, true},
        {{"--no-keep-date"}, false},
        {{"--keep-date"}, true},
        {{"--no-keep-date", "--keep-date"}, true},
        {{"--keep-date", "-v", "--no-keep-date"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ConvertOptions> options = ConvertWith(c.options, error);
        ASSERT_TRUE(options.has_value()) << error;
        // The option count is streamed so a failure shows which case it was.
        EXPECT_EQ(options->keepDate, c.keepDate) << c.options.size();
        // The flags take no value, so the only file parsed is still a.mp4.
        EXPECT_EQ(options->files, std::vector<std::string>{"a.mp4"});
    }
    // Both help texts must mention both spellings, so that the default can be turned off in either
    // direction.
    for (const std::string& help : {ProgramHelp(), ConvertHelp()}) {
        EXPECT_NE(help.find("--keep-date"), std::string::npos);
        EXPECT_NE(help.find("--no-keep-date"), std::string::npos);
    }
}

// Streams that fit are copied unless told otherwise; the last word counts,
// and the help names both.
TEST(CommandLine, CopyFittingIsOnUnlessEveryStreamIsEncoded)
{
    // This test mirrors the keep-date one: copyFitting is on by default, and of --always-encode
    // and --copy-fitting, whichever comes last decides.
    struct Case {
        std::vector<std::string> options;
        bool copyFitting = true;
    };
    const Case cases[] = {
        {{}, true},
        {{"--always-encode"}, false},
        {{"--copy-fitting"}, true},
        {{"--always-encode", "--copy-fitting"}, true},
        {{"--copy-fitting", "-v", "--always-encode"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ConvertOptions> options = ConvertWith(c.options, error);
        ASSERT_TRUE(options.has_value()) << error;
        // Streams the option count so a failure identifies its case.
        EXPECT_EQ(options->copyFitting, c.copyFitting) << c.options.size();
        EXPECT_EQ(options->files, std::vector<std::string>{"a.mp4"});
    }
    for (const std::string& help : {ProgramHelp(), ConvertHelp()}) {
        EXPECT_NE(help.find("--copy-fitting"), std::string::npos);
        EXPECT_NE(help.find("--always-encode"), std::string::npos);
    }
}

// A result's line says which streams were copied as they were, after its
// first word, and which were encoded because their copy failed, and why.
TEST(CommandLine, ResultLinesSayWhatWasCopied)
{
    // As the expected lines show, CopiedStreams is read as video copied, audio copied, then the
    // video's and the audio's fallback reasons.
    struct Case {
        FileStatus status;
        CopiedStreams copied;
        std::int64_t damagedPackets;
        std::string line;
    };
    // A nonzero damagedPackets turns "converted" into "converted with warnings" and adds the count
    // after the input name. Stopped names the partial output instead of an arrow. Pending gives
    // "not converted" with no output path. The copied streams come first inside the parentheses,
    // then each encoded stream with its reason, separated by a semicolon.
    const Case cases[] = {
        {FileStatus::Converted, {false, false}, 0, "converted: in.mkv -> out.mp4"},
        {FileStatus::Converted, {true, false}, 0, "converted (video copied): in.mkv -> out.mp4"},
        {FileStatus::Converted, {false, true}, 0, "converted (audio copied): in.mkv -> out.mp4"},
        {FileStatus::Converted, {true, true}, 0, "converted (video and audio copied): in.mkv -> out.mp4"},
        {FileStatus::Converted,
         {true, false},
         2,
         "converted with warnings (video copied): in.mkv: 2 damaged packets were skipped -> out.mp4"},
        {FileStatus::Stopped,
         {true, true},
         0,
         "stopped (video and audio copied): in.mkv (partial output kept at out.mp4)"},
        {FileStatus::Converted,
         {false, true, CopyFallback::Times, CopyFallback::None},
         0,
         "converted (audio copied; video encoded: its times could not be copied): in.mkv -> out.mp4"},
        {FileStatus::Converted,
         {false, false, CopyFallback::Unsound, CopyFallback::Refused},
         0,
         "converted (video encoded: its copy did not read back whole; audio encoded: the MP4 output would not take "
         "it as it was): in.mkv -> out.mp4"},
        {FileStatus::Pending, {false, false}, 0, "not converted: in.mkv"},
    };
    for (const Case& c : cases) {
        // Only the status, outPath, copied and warnings.damagedPackets fields are set; the rest of
        // FileResult keeps its defaults.
        FileResult result;
        result.status = c.status;
        result.outPath = "out.mp4";
        result.copied = c.copied;
        result.warnings.damagedPackets = c.damagedPackets;
        EXPECT_EQ(ResultLine("in.mkv", result, false), c.line);
    }
}

// Texts that match no alias pattern come back byte for byte. Examples are a half size such as
// "1280x", a signed or doubly dotted rate, an "M" suffix, or "48k" for a sample rate. The later
// list check is then what refuses them.
TEST(CommandLine, SpellingsThatAreNoAliasStayAsTyped)
{
    struct Case {
        PanelList list;
        const char* text;
    };
    // Each is refused afterwards, by the list check, in its own words.
    const Case cases[] = {
        {PanelList::FrameSize, "1280x"}, {PanelList::FrameSize, "x720"},    {PanelList::FrameSize, "12a0x720"},
        {PanelList::FrameRate, "26"},    {PanelList::FrameRate, "25fps"},   {PanelList::FrameRate, "-25"},
        {PanelList::FrameRate, "2.5.0"}, {PanelList::VideoQuality, "k"},    {PanelList::VideoQuality, "2M"},
        {PanelList::SampleRate, "48k"},  {PanelList::AudioQuality, "same"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelTextFor(c.list, c.text), c.text);
    }
}

// A path that is valid UTF-8, even one holding quotes, a newline or Chinese characters, appears as
// it is and gets no "path_hex". A path that is not valid UTF-8 shows U+FFFD in "path" for each bad
// sequence, and "path_hex" holds every original byte as two lowercase hex digits. For example, the
// 8 bytes of "/v/\xff.mp4" give 16 digits.
TEST(CommandLine, JsonPathsKeepEveryByte)
{
    struct Case {
        std::string path;
        std::string shown;
        std::string hex;  // empty: no "path_hex"
    };
    const Case cases[] = {
        {"/v/clip.mp4", "/v/clip.mp4", ""},
        {"/v/视频 \"a\"\n.mp4", "/v/视频 \"a\"\n.mp4", ""},
        {"/v/\xff.mp4", "/v/\xEF\xBF\xBD.mp4", "2f762fff2e6d7034"},
        {"\xe8\xa7", "\xEF\xBF\xBD", "e8a7"},  // a character cut short
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json object;
        AddPathFields(object, c.path);
        // json::parse throws on malformed input, so getting a parsed object back proves that
        // JsonLine produced strict JSON.
        const nlohmann::json parsed = nlohmann::json::parse(JsonLine(object));
        EXPECT_EQ(parsed["path"], c.shown) << c.hex;
        // value() returns "" when the key is absent, which is how the cases with an empty hex
        // check that no "path_hex" field was written.
        EXPECT_EQ(parsed.value("path_hex", ""), c.hex);
    }
}

// As a user runs it: help on stdout with status 0, a file whose name is not
// UTF-8 still gives JSON that a strict parser takes.
TEST(CommandLine, ProgramPrintsHelpAndProbesAnyFileName)
{
    const CommandResult help = RunCommand({REELSMITH_CLI, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output, ProgramHelp());

    TempDir dir;
    FixtureSpec spec;
    // The name holds a byte that is not valid UTF-8 on its own, so the CLI's output must go
    // through the path_hex route.
    spec.name = "clip\xE9.mp4";  // Latin-1, as from an old disk
    spec.seconds = 0.5;
    const std::string clip = MakeFixture(dir.path(), spec);
    ASSERT_TRUE(std::filesystem::exists(clip));
    const CommandResult probe = RunCommand({REELSMITH_CLI, "probe", "--json", clip});
    EXPECT_EQ(probe.exitCode, 0);
    // The --json output is parsed as an array with one row per probed file.
    const nlohmann::json rows = nlohmann::json::parse(probe.output);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["path"], dir.path() + "/clip\xEF\xBF\xBD.mp4");
    std::string bytes;
    const std::string hex = rows[0]["path_hex"];
    // Turns each pair of hex digits back into one byte. The i + 1 < size condition stops before a
    // lone trailing digit. The decoded bytes must equal the fixture's full path, directory
    // included.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    EXPECT_EQ(bytes, clip);
    // The probe still reads the file's streams despite its name.
    EXPECT_EQ(rows[0]["size"], "320*240");
}

// Help and version as a user without a display runs them: both programs
// print and exit with 0, the window program without starting Qt.
TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    struct Case {
        const char* program;
        const char* argument;
        std::string outputStart;
    };
    const Case cases[] = {
        {REELSMITH_GUI, "--help", "Usage: reelsmith [OPTION]...\n"},
        {REELSMITH_GUI, "-h", "Usage: reelsmith [OPTION]...\n"},
        {REELSMITH_GUI, "--version", "reelsmith " REELSMITH_VERSION "\n"},
        {REELSMITH_CLI, "--help", ProgramHelp()},
        {REELSMITH_CLI, "--version", "reelsmith-cli " REELSMITH_VERSION "\n"},
    };
    for (const Case& c : cases) {
        // Runs the program through env with the three display variables removed. The GUI must
        // answer --help and --version before it needs a display.
        const CommandResult result = RunCommand(
            {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", c.program, c.argument});
        EXPECT_EQ(result.exitCode, 0) << c.program << " " << c.argument;
        EXPECT_EQ(result.output.substr(0, c.outputStart.size()), c.outputStart) << c.program << " " << c.argument;
    }
}

// The window program where no window can open: no display at all, a
// Wayland display without Qt's plugin for it or one that does not answer,
// X11 asked for without a display, a platform Qt does not have. It says so
// in plain words, points at the command line and exits with 1, never with
// Qt's abort.
TEST(CommandLine, WindowWithoutADisplaySaysSoAndExits)
{
    // The temporary folder serves as the runtime, config and state folder, so the window program
    // writes nothing outside the test's own folder.
    const TempDir dir;
    struct Case {
        std::vector<std::string> environment;  // set after DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset
        std::string says;
    };
    const Case cases[] = {
        {{}, "no display to open the window on"},
        {{"WAYLAND_DISPLAY=reelsmith-test-nothing-here"}, "the window cannot open"},
        {{"QT_QPA_PLATFORM=xcb"}, "the window cannot open"},
        {{"QT_QPA_PLATFORM=no-such-platform"}, "\"no-such-platform\" is not installed"},
    };
    for (const Case& c : cases) {
        // env first unsets the variables, then applies the assignments in the order given. A
        // case's own settings therefore come after the removals and take effect.
        std::vector<std::string> command = {"env",
                                            "-u",
                                            "DISPLAY",
                                            "-u",
                                            "WAYLAND_DISPLAY",
                                            "-u",
                                            "QT_QPA_PLATFORM",
                                            "XDG_RUNTIME_DIR=" + dir.path(),
                                            "XDG_CONFIG_HOME=" + dir.path(),
                                            "XDG_STATE_HOME=" + dir.path()};
        command.insert(command.end(), c.environment.begin(), c.environment.end());
        command.push_back(REELSMITH_GUI);
        // The read end carries the program's stderr. The loop reads until end of file or an error,
        // and a negative readFd skips it.
        const SpawnedCommand gui = SpawnCommand(command, STDERR_FILENO);
        std::string said;
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while (gui.readFd >= 0 && (got = read(gui.readFd, buffer.data(), buffer.size())) > 0) {
            said.append(buffer.data(), static_cast<std::size_t>(got));
        }
        // The process is waited for only after its output has been read to the end.
        const int exitCode = FinishCommand(gui);
        // Labels each failure with the case's first setting, or with "nothing" for the case with
        // no display at all.
        SCOPED_TRACE(c.environment.empty() ? "nothing" : c.environment.front());
        EXPECT_EQ(exitCode, 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Every case's message must point at the command-line program's convert command as the way
        // to work without a window.
        EXPECT_NE(said.find("reelsmith-cli convert"), std::string::npos) << said;
        EXPECT_EQ(said.find("Reinstalling"), std::string::npos) << said;
    }
}
