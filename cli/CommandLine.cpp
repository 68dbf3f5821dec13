// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/CommandLine.h"

#include "platform/ProgramVersion.h"

#include <algorithm>

namespace {

// The program's name as every message spells it: Refused builds its "Try ..." hint from it and
// VersionText passes it to the version text.
constexpr const char* kProgram = "reelsmith-cli";

// One line per form of the command; printed alone with a hint, to standard error, when there are
// no arguments, and again at the head of the full help.
const char* const kUsageLines = "Usage: reelsmith-cli probe [--json] [-v] FILE...\n"
                                "  or:  reelsmith-cli convert -o DIR [OPTION]... FILE...\n"
                                "  or:  reelsmith-cli convert --resume [-v]\n"
                                "  or:  reelsmith-cli preview FILE [--at POINT] -o PNG [OPTION]...\n"
                                "  or:  reelsmith-cli --help | --version\n";

const char* const kAbout = "Convert video files to H.264/AAC MP4, letterboxed into the chosen frame,\n"
                           "or show what Reelsmith's file list shows for them. The same engine as the\n"
                           "Reelsmith window, without a window.\n";

// Shared by ProgramHelp and ProbeHelp, so the full help and "probe --help" print the same words;
// likewise for the convert and preview sections below.
const char* const kProbeSection = "probe prints each file's row of the file list, tab-separated: path, format,\n"
                                  "duration, frame size, video bit rate, frame rate, profile.\n"
                                  "\n"
                                  "Probe options:\n"
                                  "  --json         print a JSON array instead, one object per file; a path that\n"
                                  "                 is not valid UTF-8 has each invalid byte as U+FFFD in \"path\"\n"
                                  "                 and its exact bytes as hexadecimal in \"path_hex\"\n"
                                  "  -v, --verbose  also print FFmpeg's description of each file\n"
                                  "  -h, --help     print this part of the help and exit\n";

const char* const kConvertSection =
    "convert converts each FILE to DIR/<name>.mp4 (H.264 + AAC). An output never\n"
    "replaces a file: x.mp4, x(0).mp4, ... A file that fails never ends the job.\n"
    "Each value is a text of the window's output panel, a shorter spelling of\n"
    "one, or same (as the source).\n"
    "\n"
    "Convert options:\n"
    "  -o DIR                 the output folder (required)\n"
    "  --quality RATE         video bit rate: \"2000 kbps\" or 2000k ... (default same)\n"
    "  --size WxH             frame size: \"1280*720\" or 1280x720 ... (default same)\n"
    "  --rate FPS             frame rate: \"25.0 fps\" or 25, 29.97 ... (default same)\n"
    "  --audio-quality RATE   audio bit rate: \"128 kbps\" or 128k ... (default same)\n"
    "  --sample-rate HZ       \"44100 Hz\" or 44100, 48000, 22050, 32000 (default same)\n"
    "  --copy-fitting         a stream already as the output would have it (H.264\n"
    "                         video, AAC audio of the chosen size, rate and quality)\n"
    "                         is copied as it is, not encoded again (default)\n"
    "  --always-encode        every stream is encoded; the last of these two wins\n"
    "  --keep-date            each output takes its source's file date (default)\n"
    "  --no-keep-date         each output is dated when it was written\n"
    "  --resume               continue the last job that did not end (the program\n"
    "                         was killed or the computer went down): files it\n"
    "                         converted are kept, the file it was converting goes\n"
    "                         on from where its output got; takes no -o, files or\n"
    "                         output options\n"
    "  -v, --verbose          also print FFmpeg's log\n"
    "  -h, --help             print this part of the help and exit\n";

const char* const kPreviewSection = "preview writes the picture converting FILE would make at POINT as a PNG file,\n"
                                    "made by the same steps as the conversion (the fit and bars, the turn of a\n"
                                    "portrait clip, deinterlacing, tone-mapping), and says what the conversion\n"
                                    "will do with the video and the sound and about how large its output will be.\n"
                                    "\n"
                                    "Preview options:\n"
                                    "  -o PNG                 the picture file to write (required; replaced)\n"
                                    "  --at POINT             where: a share of the file (30%) or seconds from its\n"
                                    "                         start (12.5); the first picture at or after it\n"
                                    "                         (default 0)\n"
                                    "  --quality, --size, --rate, --audio-quality, --sample-rate,\n"
                                    "  --copy-fitting, --always-encode\n"
                                    "                         as for convert\n"
                                    "  -v, --verbose          also print FFmpeg's log\n"
                                    "  -h, --help             print this part of the help and exit\n";

const char* const kOptions = "Options:\n"
                             "  -h, --help     print this help and exit\n"
                             "      --version  print the version and exit\n";

// Appended as the last part of every help text, the full one and each command's.
const char* const kExitStatus = "Exit status:\n"
                                "  0      every file probed or converted\n"
                                "  1      a file was refused or failed, or the output disk filled (the\n"
                                "         job is kept: --resume goes on with it)\n"
                                "  2      bad usage or an unusable output folder\n"
                                "  128+N  stopped by signal N: Ctrl+C after the file in work was closed\n"
                                "         properly; SIGTERM, SIGHUP with it kept for --resume\n";

// Both spellings count wherever help is looked for: as the command word and among a command's
// words.
bool IsHelp(const std::string& word)
{
    return word == "-h" || word == "--help";
}

// Help asked anywhere among a command's options (not after "--").
bool AsksForHelp(const std::vector<std::string>& words)
{
    // Words after the first "--" are file names, so a file named -h there brings up no help: for
    // {"a.mp4", "--", "-h"} the search stops at index 1 and only "a.mp4" is tested.
    const auto end = std::find(words.begin(), words.end(), std::string("--"));
    return std::any_of(words.begin(), end, IsHelp);
}

// A result that only prints text to standard output; the exit code is 0 unless one is given.
CommandLine Printed(std::string out, int exitCode = 0)
{
    CommandLine line;
    line.out = std::move(out);
    line.exitCode = exitCode;
    return line;
}

// Text for standard error with exit code 2, the code the help gives for bad usage. helpCommand is
// empty or a command name with its trailing space: "probe " gives "Try 'reelsmith-cli probe
// --help' for more information."
CommandLine Refused(const std::string& why, const std::string& helpCommand)
{
    CommandLine line;
    line.err = std::string(kProgram) + ": " + why + "\nTry '" + kProgram + " " + helpCommand +
               "--help' for more information.\n";
    line.exitCode = 2;
    return line;
}

// Reads probe's words in order, so --json and -v may come before, between or after the files and
// may repeat without harm.
CommandLine ReadProbe(const std::vector<std::string>& words)
{
    CommandLine line;
    line.action = CliAction::Probe;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--json") {
            line.probe.json = true;
        } else if (word == "-v" || word == "--verbose") {
            line.probe.verbose = true;
        } else if (word == "--") {
            // Every word after "--" is a file, even one starting with a dash, and reading stops
            // there; the cast gives the iterator offset a signed type.
            line.probe.files.insert(line.probe.files.end(), words.begin() + static_cast<long>(i) + 1, words.end());
            break;
        } else if (!word.empty() && word[0] == '-') {
            return Refused("probe does not know the option " + word, "probe ");
        } else {
            line.probe.files.push_back(word);
        }
    }
    // Checked only after the loop, so "probe --json" and "probe --" with nothing after them are
    // both refused.
    if (line.probe.files.empty()) {
        return Refused("probe needs at least one FILE", "probe ");
    }
    return line;
}

}  // namespace

// Parts joined with a blank line between each: usage, about, general options, then probe, convert,
// preview and exit status.
std::string ProgramHelp()
{
    return std::string(kUsageLines) + "\n" + kAbout + "\n" + kOptions + "\n" + kProbeSection + "\n" + kConvertSection +
           "\n" + kPreviewSection + "\n" + kExitStatus;
}

// Each command's help starts with its own usage lines from kUsageLines and ends, like the full
// help, with the exit status.
std::string ProbeHelp()
{
    return "Usage: reelsmith-cli probe [--json] [-v] FILE...\n\n" + std::string(kProbeSection) + "\n" + kExitStatus;
}

std::string ConvertHelp()
{
    return "Usage: reelsmith-cli convert -o DIR [OPTION]... FILE...\n"
           "  or:  reelsmith-cli convert --resume [-v]\n\n" +
           std::string(kConvertSection) + "\n" + kExitStatus;
}

std::string PreviewHelp()
{
    return "Usage: reelsmith-cli preview FILE [--at POINT] -o PNG [OPTION]...\n\n" + std::string(kPreviewSection) +
           "\n" + kExitStatus;
}

std::string VersionText()
{
    return ProgramVersionText(kProgram);
}

// Only the first argument picks what is done: help and --version are recognised there alone, and
// any words after them are ignored, so "--version probe" prints the version.
CommandLine ReadCommandLine(const std::vector<std::string>& args)
{
    // No arguments at all is bad usage: the usage lines and the hint go to standard error with
    // exit code 2, and no action is set.
    if (args.empty()) {
        CommandLine line;
        line.err = std::string(kUsageLines) + "Try '" + kProgram + " --help' for more information.\n";
        line.exitCode = 2;
        return line;
    }
    const std::string& command = args[0];
    const std::vector<std::string> words(args.begin() + 1, args.end());
    if (IsHelp(command)) {
        return Printed(ProgramHelp());
    }
    if (command == "--version") {
        return Printed(VersionText());
    }
    // Help anywhere before "--" wins over any fault in the other words, so "probe --bogus -h"
    // prints probe's help instead of refusing the option.
    if (command == "probe") {
        return AsksForHelp(words) ? Printed(ProbeHelp()) : ReadProbe(words);
    }
    if (command == "convert") {
        if (AsksForHelp(words)) {
            return Printed(ConvertHelp());
        }
        std::string error;
        // When no options come back, the text the parser left in error becomes the first line of
        // the refusal, followed by the hint to "convert --help".
        std::optional<ConvertOptions> options = ParseConvertArguments(words, error);
        if (!options) {
            return Refused(error, "convert ");
        }
        CommandLine line;
        line.action = CliAction::Convert;
        // The parsed options are moved into the result, which keeps the default output and exit
        // code.
        line.convert = std::move(*options);
        return line;
    }
    if (command == "preview") {
        if (AsksForHelp(words)) {
            return Printed(PreviewHelp());
        }
        std::string error;
        // Handled as convert is: the parser's error text, if any, is refused with the hint to
        // "preview --help".
        std::optional<PreviewOptions> options = ParsePreviewArguments(words, error);
        if (!options) {
            return Refused(error, "preview ");
        }
        CommandLine line;
        line.action = CliAction::Preview;
        line.preview = std::move(*options);
        return line;
    }
    // A dash word here is not -h, --help or --version, so it is named as an unknown option; the
    // empty check keeps command[0] off an empty string.
    if (!command.empty() && command[0] == '-') {
        return Refused("unknown option '" + command + "'", "");
    }
    // Any other first word, the empty string included, is named as a non-command, with the list of
    // commands and the general help hint.
    return Refused("'" + command + "' is not a command; the commands are probe, convert and preview", "");
}
