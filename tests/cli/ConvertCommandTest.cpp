// SPDX-License-Identifier: GPL-2.0-or-later
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// What a run of the CLI printed on stderr, how it ended, and whether it was
// sent the signal.
struct WatchedRun {
    std::string printed;
    int exitCode = -1;
    bool signalled = false;
};

// Runs the CLI with stderr on a pipe; the first time `due` says so of what
// it has printed so far, sends it `signal`. No `due`: it runs to its end.
WatchedRun RunWatching(const std::vector<std::string>& args,
                       const std::function<bool(const std::string& printed)>& due = {}, int signal = SIGINT)
{
    const SpawnedCommand command = SpawnCommand(args, STDERR_FILENO);
    WatchedRun run;
    char buffer[256] = {};
    ssize_t got = 0;
    while (command.readFd >= 0 && (got = read(command.readFd, buffer, sizeof buffer)) > 0) {
        run.printed.append(buffer, static_cast<std::size_t>(got));
        if (!run.signalled && due && due(run.printed)) {
            kill(command.pid, signal);
            run.signalled = true;
        }
    }
    run.exitCode = FinishCommand(command);
    return run;
}

// Once `marker` followed by a non-zero digit (a progress line past 0 %)
// appears, sends `signal` (SIGINT as Ctrl+C would). Returns the exit code;
// `printed` gets what it printed.
int RunAndInterrupt(const std::vector<std::string>& args, const std::string& marker, int signal = SIGINT,
                    std::string* printed = nullptr)
{
    const WatchedRun run = RunWatching(
        args,
        [&marker](const std::string& seen) {
            bool pastZero = false;
            for (char digit = '1'; digit <= '9'; ++digit) {
                pastZero = pastZero || seen.find(marker + digit) != std::string::npos;
            }
            return pastZero;
        },
        signal);
    if (printed != nullptr) {
        *printed = run.printed;
    }
    return run.exitCode;
}

// Jobs of this test are recorded in a folder of its own (each test runs in
// a process of its own; the CLI it starts inherits the variable).
void UseStateFolder(const std::string& folder)
{
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

}  // namespace

TEST(ConvertCommand, ConvertsNamesUniquelyAndReportsRefusedFiles)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("one"));
    std::filesystem::create_directories(dir.file("two"));
    std::filesystem::create_directories(dir.file("out"));
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 1.0;
    const std::string first = MakeFixture(dir.file("one"), spec);
    spec.rate = "50";
    const std::string second = MakeFixture(dir.file("two"), spec);
    const std::string refused = dir.file("notes.txt");
    RunCommand({"sh", "-c", "echo hello > '" + refused + "'"});

    const CommandResult run =
        RunCommand({REELSMITH_CLI, "convert", "-o", dir.file("out"), "--size", "640*480", "--rate", "25.0 fps",
                    "--quality", "1000 kbps", "--sample-rate", "48000 Hz", first, refused, second});
    EXPECT_EQ(run.exitCode, 1);  // one file was refused
    for (const std::string name : {"clip.mp4", "clip(0).mp4"}) {
        SCOPED_TRACE(name);
        const nlohmann::json probe = ProbeJson(dir.file("out/" + name), true);
        const auto video = StreamsOfType(probe, "video");
        const auto audio = StreamsOfType(probe, "audio");
        ASSERT_EQ(video.size(), 1u);
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(video[0].value("width", 0), 640);
        EXPECT_EQ(video[0].value("height", 0), 480);
        EXPECT_EQ(video[0].value("nb_read_frames", ""), "25");
        EXPECT_EQ(audio[0].value("sample_rate", ""), "48000");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/notes.mp4")));

    const CommandResult good = RunCommand({REELSMITH_CLI, "convert", "-o", dir.file("out"), first});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/clip(1).mp4")));
}

TEST(ConvertCommand, RefusesBadFoldersAndTexts)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 0.5;
    const std::string clip = MakeFixture(dir.path(), spec);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "convert", "-o", dir.file("missing"), clip}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // The bare root, as in the window: a job would scatter its files over it.
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "convert", "-o", "/", clip}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists("/clip.mp4"));
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "convert", "-o", dir.path(), "--rate", "26 fps", clip}).exitCode, 2);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "convert", "-o", dir.path(), "--size", "1280x721", clip}).exitCode, 2);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "convert", clip}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("clip(0).mp4")));
}

namespace {

// Once the progress line of `marker` says at least `percent` %, true.
bool PastPercent(const std::string& printed, const std::string& marker, int percent)
{
    const std::size_t line = printed.rfind(marker);
    if (line == std::string::npos) {
        return false;
    }
    std::size_t at = line + marker.size();
    int value = 0;
    bool digits = false;
    while (at < printed.size() && std::isdigit(static_cast<unsigned char>(printed[at])) != 0) {
        value = value * 10 + (printed[at] - '0');
        digits = true;
        ++at;
    }
    // The number is whole once something follows it.
    return digits && at < printed.size() && value >= percent;
}

}  // namespace

// Ctrl+C is the user's stop: the file in work is finished properly, a
// readable partial output kept, and the job is over.
TEST(ConvertCommand, CtrlCLeavesAPlayablePartialOutput)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 2.0;
    const std::string clip = MakeFixture(dir.path(), spec);
    UseStateFolder(dir.file("state"));
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);
    std::string printed;
    const int exitCode = RunAndInterrupt({REELSMITH_CLI, "convert", "-o", out, "--size", "1920*1080", clip},
                                         "1/1 long.mp4 ", SIGINT, &printed);
    EXPECT_EQ(exitCode, 128 + SIGINT);
    // The sound fits as it is: it is copied, up to the stop too.
    EXPECT_NE(
        printed.find("stopped (audio copied): " + clip + " (partial output kept at " + out + "/long.partial.mp4)"),
        std::string::npos)
        << printed;
    const auto video = StreamsOfType(ProbeJson(out + "/long.partial.mp4", true), "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_LT(std::stoi(video[0].value("nb_read_frames", "0")), 50);
    const WatchedRun resume = RunWatching({REELSMITH_CLI, "convert", "--resume"});
    EXPECT_EQ(resume.exitCode, 1);
    EXPECT_NE(resume.printed.find("no interrupted job to resume"), std::string::npos) << resume.printed;
}

// A closed terminal, a service manager's stop and a logout (SIGHUP, SIGTERM)
// are no stop of the user's: the file in work is left as its pieces, no
// partial output is made, and --resume continues it from them to a file
// with every frame an uninterrupted run has.
TEST(ConvertCommand, SessionEndSignalsKeepTheFileInWorkForTheResume)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 5.0;
    const std::string clip = MakeFixture(dir.path(), spec);
    UseStateFolder(dir.file("state"));
    const std::vector<std::string> options = {"--size", "1280*720"};
    const std::string whole = dir.file("whole");
    std::filesystem::create_directories(whole);
    std::vector<std::string> args = {REELSMITH_CLI, "convert", "-o", whole};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(clip);
    ASSERT_EQ(RunWatching(args).exitCode, 0);
    const auto reference = StreamsOfType(ProbeJson(whole + "/long.mp4", true), "video");
    ASSERT_EQ(reference.size(), 1u);

    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string out = dir.file("out" + std::to_string(signal));
        std::filesystem::create_directories(out);
        args[3] = out;
        // Well past the first whole fragment (a key frame every 2 s; the
        // sound's progress runs ahead of the encoder's look-ahead).
        const WatchedRun stopped = RunWatching(
            args, [](const std::string& seen) { return PastPercent(seen, "1/1 long.mp4 ", 75); }, signal);
        ASSERT_TRUE(stopped.signalled) << stopped.printed;
        EXPECT_EQ(stopped.exitCode, 128 + signal) << stopped.printed;
        EXPECT_NE(stopped.printed.find("paused: " + clip), std::string::npos) << stopped.printed;
        EXPECT_FALSE(std::filesystem::exists(out + "/long.partial.mp4"));
        EXPECT_TRUE(std::filesystem::exists(out + "/.long.mp4.converting"));

        const WatchedRun resume = RunWatching({REELSMITH_CLI, "convert", "--resume"});
        EXPECT_EQ(resume.exitCode, 0) << resume.printed;
        EXPECT_NE(resume.printed.find("resumed: " + clip + " at 0:00:0"), std::string::npos) << resume.printed;
        EXPECT_NE(resume.printed.find("converted (audio copied): " + clip + " -> " + out + "/long.mp4"),
                  std::string::npos)
            << resume.printed;
        const auto video = StreamsOfType(ProbeJson(out + "/long.mp4", true), "video");
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0].value("nb_read_frames", ""), reference[0].value("nb_read_frames", "none"));
        // Nothing else is left in the folder: no partial, no pieces.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{}), 1);
    }
}

// A job killed outright (a crash, an out-of-memory kill) goes on with
// --resume: the files it finished are not converted again, the file in work
// continues from its pieces, the rest are converted, and a finished resume
// leaves nothing to resume.
TEST(ConvertCommand, AKilledJobResumesWithoutRedoingFinishedFiles)
{
    TempDir dir;
    UseStateFolder(dir.file("state"));
    FixtureSpec spec;
    spec.name = "a.mp4";
    spec.seconds = 0.5;
    const std::string first = MakeFixture(dir.path(), spec);
    spec.name = "b.mp4";
    spec.seconds = 8.0;
    const std::string second = MakeFixture(dir.path(), spec);
    spec.name = "c.mp4";
    spec.seconds = 0.5;
    const std::string third = MakeFixture(dir.path(), spec);
    const std::string out = dir.file("out");
    std::filesystem::create_directories(out);

    // Killed once the second file is past its first whole fragments.
    const WatchedRun killed = RunWatching(
        {REELSMITH_CLI, "convert", "-o", out, "--size", "1920*1080", first, second, third},
        [](const std::string& seen) {
            const std::size_t line = seen.rfind("2/3 b.mp4 ");
            return line != std::string::npos && line + 12 <= seen.size() &&
                   std::isdigit(static_cast<unsigned char>(seen[line + 10])) != 0 && seen[line + 10] >= '5' &&
                   std::isdigit(static_cast<unsigned char>(seen[line + 11])) != 0;
        },
        SIGKILL);
    ASSERT_TRUE(killed.signalled) << killed.printed;
    struct stat before {};
    ASSERT_EQ(::stat((out + "/a.mp4").c_str(), &before), 0);

    const WatchedRun resume = RunWatching({REELSMITH_CLI, "convert", "--resume"});
    const int exitCode = resume.exitCode;
    const std::string& printed = resume.printed;
    EXPECT_EQ(exitCode, 0) << printed;
    EXPECT_NE(printed.find("converted before: " + first + " -> " + out + "/a.mp4"), std::string::npos) << printed;
    EXPECT_NE(printed.find("resumed: " + second + " at 0:00:0"), std::string::npos) << printed;
    // The sound fits as it is: copied, the continuation too.
    EXPECT_NE(printed.find("converted (audio copied): " + second + " -> " + out + "/b.mp4"), std::string::npos)
        << printed;
    const auto video = StreamsOfType(ProbeJson(out + "/b.mp4", true), "video");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].value("nb_read_frames", ""), "200");
    EXPECT_NE(printed.find("converted (audio copied): " + third + " -> " + out + "/c.mp4"), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("converted: " + first), std::string::npos) << printed;
    struct stat after {};
    ASSERT_EQ(::stat((out + "/a.mp4").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(StreamsOfType(ProbeJson(out + "/c.mp4"), "video").size(), 1u);

    EXPECT_EQ(RunWatching({REELSMITH_CLI, "convert", "--resume"}).exitCode, 1);
}

// Two jobs at once on one name: two outputs, both whole.
TEST(ConvertCommand, TwoJobsAtOnceKeepBothOutputs)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    const std::string clip = MakeFixture(dir.path(), spec);
    std::filesystem::create_directories(dir.file("out"));
    const std::vector<std::string> args = {REELSMITH_CLI, "convert", "-o", dir.file("out"), clip};
    const SpawnedCommand first = SpawnCommand(args, STDERR_FILENO);
    const SpawnedCommand second = SpawnCommand(args, STDERR_FILENO);
    char buffer[256] = {};
    for (const SpawnedCommand& command : {first, second}) {
        while (command.readFd >= 0 && read(command.readFd, buffer, sizeof buffer) > 0) {
        }
    }
    EXPECT_EQ(FinishCommand(first), 0);
    EXPECT_EQ(FinishCommand(second), 0);
    for (const char* name : {"out/clip.mp4", "out/clip(0).mp4"}) {
        SCOPED_TRACE(name);
        const auto video = StreamsOfType(ProbeJson(dir.file(name), true), "video");
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(std::stoi(video[0].value("nb_read_frames", "0")), 25);
    }
}

// With neither logind nor a desktop portal to keep the computer awake, the
// job says so once and converts all the same.
TEST(ConvertCommand, SaysOnceWhenNothingKeepsTheComputerAwake)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("out"));
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.width = 160;
    spec.height = 120;
    const std::string clip = MakeFixture(dir.path(), spec);
    UseStateFolder(dir.file("state"));
    const std::string noBus = "unix:path=" + dir.file("no-bus");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", noBus.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
    const WatchedRun run = RunWatching({REELSMITH_CLI, "convert", "-o", dir.file("out"), clip, clip});
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    const std::string words = "the computer may go to sleep during this conversion";
    const std::size_t at = run.printed.find(words);
    EXPECT_NE(at, std::string::npos) << run.printed;
    EXPECT_EQ(run.printed.find(words, at + 1), std::string::npos) << run.printed;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/clip(0).mp4")));
}
