// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/ConvertCommand.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

#include "cli/PanelAliases.h"
#include "cli/ProbeCommand.h"
#include "cli/ProgressLine.h"
#include "config/ReasonWords.h"
#include "config/StayAwakeWords.h"
#include "engine/core/JobSettings.h"
#include "engine/job/JobPreparation.h"
#include "engine/job/JobResume.h"
#include "engine/job/PanelChoices.h"
#include "engine/job/TimeLeft.h"
#include "engine/job/TranscodeRunner.h"
#include "engine/list/TimeText.h"
#include "engine/probe/MediaProbe.h"
#include "platform/AppLocations.h"
#include "platform/FolderWriteTest.h"
#include "platform/SleepInhibitor.h"

namespace {

constexpr std::string_view kSameAsSource = "same";

template <std::size_t N>
bool IsListText(const std::array<std::string_view, N>& entries, std::string_view text, bool allowSame)
{
    return (allowSame && text == kSameAsSource) || std::find(entries.begin(), entries.end(), text) != entries.end();
}

template <std::size_t N>
std::string ListOf(const std::array<std::string_view, N>& entries, bool allowSame)
{
    std::string list = allowSame ? "same" : "";
    for (const std::string_view entry : entries) {
        list += (list.empty() ? "\"" : ", \"") + std::string(entry) + "\"";
    }
    return list;
}

// Ctrl+C, SIGTERM and SIGHUP (a closed terminal, a service manager, a
// logout) ask the worker to stop. Ctrl+C is the user's stop: the file in
// work still gets its trailer. The others leave it as its pieces for
// --resume. A second signal ends the program at once.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal)
{
    stopSignal = signal;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

// A failure in plain words; with -v, FFmpeg's own line after it.
std::string FailureLine(const FileFailure& failure, bool verbose)
{
    const FailureDescription description = DescribeFailure(failure, EnglishWords);
    if (description.reason.empty()) {
        return "unknown reason";
    }
    if (verbose && !description.detail.empty()) {
        return description.reason + " (FFmpeg: " + description.detail + ")";
    }
    return description.reason;
}

// What a converted file lost, on one line: "3 damaged packets were skipped;
// the source ends early, at 0:04 of 0:14".
std::string WarningsLine(const FileWarnings& warnings)
{
    std::string line;
    for (const std::string& part : DescribeWarnings(warnings, EnglishWords)) {
        line += (line.empty() ? "" : "; ") + part;
    }
    return line;
}

// " (video copied)" after a result's first word when the file copied
// streams as they were, with any stream encoded because its copy failed
// (" (audio copied; video encoded: its times could not be copied)"); empty
// when there is neither.
std::string CopiedNote(const CopiedStreams& copied)
{
    std::string words = DescribeCopied(copied, EnglishWords);
    const std::string fallbacks = DescribeFallbacks(copied, EnglishWords);
    if (!fallbacks.empty()) {
        words += (words.empty() ? "" : "; ") + fallbacks;
    }
    return words.empty() ? words : " (" + words + ")";
}

// The folder exists and a file can be made in it (the window's own checks).
bool IsWritableFolder(const std::string& folder)
{
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored) && CanCreateFileIn(folder);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<JobSettings> SettingsFor(const ConvertOptions& options)
{
    PanelTexts texts;
    texts.videoQuality = options.videoQuality;
    texts.videoQualityIsSource = options.videoQuality == kSameAsSource;
    texts.frameSize = options.frameSize;
    texts.frameSizeIsSource = options.frameSize == kSameAsSource;
    texts.frameRate = options.frameRate;
    texts.audioQuality = options.audioQuality;
    texts.audioQualityIsSource = options.audioQuality == kSameAsSource;
    texts.sampleRate = options.sampleRate;
    texts.sampleRateIsSource = options.sampleRate == kSameAsSource;
    texts.keepSourceDate = options.keepDate;
    texts.copyFitting = options.copyFitting;
    std::optional<JobSettings> settings = ParsePanelTexts(texts);
    // For comparing against doing every frame's work (the bench): frames the
    // output rate has no slot for are then decoded and filtered too.
    const char* everyFrame = std::getenv("REELSMITH_DECODE_EVERY_FRAME");
    if (settings && everyFrame != nullptr && std::string(everyFrame) == "1") {
        settings->skipUnusedFrames = false;
    }
    return settings;
}

namespace {

// The usable files of the command line prepared as a job; a file that is
// refused is said so, in the command line's order, and skipped (allUsable
// then turns false).
JobPreparation PrepareFiles(const ConvertOptions& options, const JobSettings& settings, bool& allUsable)
{
    std::vector<ChosenFile> chosen;
    std::vector<std::size_t> fileOfChosen;
    std::vector<std::string> refusals(options.files.size());  // per file; empty when it is in the job
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        const std::string& file = options.files[i];
        const ProbeResult probed = ProbeMedia(file);
        if (!probed.usable()) {
            refusals[i] = DescribeRefusal(probed, EnglishWords);
            continue;
        }
        chosen.push_back(ChosenFileOf(file, probed.facts));
        fileOfChosen.push_back(i);
    }
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(options.outputFolder, error);
    JobPreparation prepared = PrepareJob(chosen, options.outputFolder, settings,
                                         error ? std::nullopt : std::optional<std::uint64_t>(space.available));
    for (const std::size_t unnamed : prepared.unnamed) {
        refusals[fileOfChosen[unnamed]] = "its name has no extension";
    }
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        if (!refusals[i].empty()) {
            std::cerr << "reelsmith-cli: " << options.files[i] << ": " << refusals[i] << ", skipped\n";
            allUsable = false;
        }
    }
    return prepared;
}

// A job whose outputs may not fit on the output's disk goes on, after a
// warning with both figures.
void WarnOfShortSpace(const std::optional<SpaceShortfall>& shortfall)
{
    if (shortfall) {
        const std::string line =
            FillPlaceholders(std::string(kSpaceShortEnglish),
                             {ByteSizeText(shortfall->neededBytes), ByteSizeText(shortfall->freeBytes)});
        std::cerr << "reelsmith-cli: warning: " << line << "\n";
    }
}

// Runs the job to its end, showing the file in work and its percentage; a
// stop signal asks the worker to stop.
JobSnapshot RunShowingProgress(TranscodeJob job, JobRecording recording)
{
    const std::vector<JobFile> files = job.files;
    // Held until the runner below has waited for the job's thread.
    const SleepInhibitor awake(
        ConvertingText(static_cast<int>(files.size()), kConvertingOneEnglish, kConvertingManyEnglish));
    if (awake.Holder() == AwakeHolder::Nobody) {
        std::cerr << "reelsmith-cli: " << kMaySleepEnglish << "\n";
    }
    stopSignal = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);
    TranscodeRunner runner;
    runner.Start(std::move(job), recording.listener);
    ProgressLine progress(::isatty(STDERR_FILENO) != 0);
    const int count = static_cast<int>(files.size());
    std::vector<double> lengths;
    for (const JobFile& file : files) {
        lengths.push_back(file.endSeconds);
    }
    TimeLeftEstimator timeLeft(std::move(lengths));
    const auto started = std::chrono::steady_clock::now();
    JobSnapshot snapshot;
    for (;;) {
        // The handler only notes the signal; the stop is asked for here.
        if (stopSignal != 0 && !runner.StopRequested()) {
            // Ctrl+C is the user's stop; SIGTERM and SIGHUP come from the
            // system ending the session: that job is resumed later.
            if (stopSignal != SIGINT) {
                runner.KeepWorkOnStop();
            }
            runner.RequestStop();
        }
        const bool ended = runner.WaitFor(std::chrono::milliseconds(100));
        snapshot = runner.Snapshot();
        const int index = snapshot.currentIndex;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        const std::optional<TimeLeft> left =
            timeLeft.Add(wall.count(), index, snapshot.fileDoneSeconds, snapshot.jobDoneSeconds);
        if (!ended && index >= 0 && index < count) {
            progress.Show(index + 1, count, BaseName(files[static_cast<std::size_t>(index)].inPath), snapshot.percent,
                          left);
        }
        if (ended) {
            break;
        }
    }
    runner.Wait();
    progress.Finish();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    return snapshot;
}

// One line for each file's result; true when every file was converted.
bool ReportResults(const std::vector<JobFile>& files, const JobSnapshot& snapshot, bool verbose)
{
    bool allConverted = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const JobFile& file = files[i];
        const FileResult& result = snapshot.files[i];
        if (result.resumedAtSeconds > 0.0) {
            std::cerr << "resumed: " << file.inPath << " at " << FormatClockText(result.resumedAtSeconds, true) << "\n";
        }
        if (result.status == FileStatus::Pending && snapshot.pause != JobPause::None &&
            static_cast<int>(i) == snapshot.currentIndex) {
            std::cerr << "paused: " << file.inPath << " (its work so far is kept for --resume)\n";
        } else {
            std::cerr << ResultLine(file.inPath, result, verbose) << "\n";
        }
        allConverted = allConverted && result.status == FileStatus::Converted;
    }
    if (snapshot.pause == JobPause::DiskFull) {
        std::cerr << "reelsmith-cli: " << kDiskFullPausedEnglish << " (reelsmith-cli convert --resume)\n";
    }
    return allConverted;
}

}  // namespace

std::string ResultLine(const std::string& inPath, const FileResult& result, bool verbose)
{
    const std::string copied = CopiedNote(result.copied);
    switch (result.status) {
    case FileStatus::Converted:
        if (result.warnings.any()) {
            return "converted with warnings" + copied + ": " + inPath + ": " + WarningsLine(result.warnings) + " -> " +
                   result.outPath;
        }
        return "converted" + copied + ": " + inPath + " -> " + result.outPath;
    case FileStatus::Failed:
        return "failed: " + inPath + ": " + FailureLine(result.failure, verbose);
    case FileStatus::Stopped:
        return "stopped" + copied + ": " + inPath + " (partial output kept at " + result.outPath + ")";
    case FileStatus::Pending:
        break;
    }
    return "not converted: " + inPath;
}

std::optional<ConvertOptions> ParseConvertArguments(const std::vector<std::string>& args, std::string& error)
{
    ConvertOptions options;
    bool anyPanelText = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* target = nullptr;
        if (arg == "-o") {
            target = &options.outputFolder;
        } else if (arg == "--quality") {
            target = &options.videoQuality;
        } else if (arg == "--size") {
            target = &options.frameSize;
        } else if (arg == "--rate") {
            target = &options.frameRate;
        } else if (arg == "--audio-quality") {
            target = &options.audioQuality;
        } else if (arg == "--sample-rate") {
            target = &options.sampleRate;
        } else if (arg == "--resume") {
            options.resume = true;
            continue;
        } else if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
            continue;
        } else if (arg == "--keep-date" || arg == "--no-keep-date") {
            options.keepDate = arg == "--keep-date";
            continue;
        } else if (arg == "--copy-fitting" || arg == "--always-encode") {
            options.copyFitting = arg == "--copy-fitting";
            anyPanelText = true;
            continue;
        } else if (arg == "--") {
            options.files.insert(options.files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            options.files.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        *target = args[++i];
        anyPanelText = anyPanelText || target != &options.outputFolder;
    }
    options.videoQuality = PanelTextFor(PanelList::VideoQuality, options.videoQuality);
    options.frameSize = PanelTextFor(PanelList::FrameSize, options.frameSize);
    options.frameRate = PanelTextFor(PanelList::FrameRate, options.frameRate);
    options.audioQuality = PanelTextFor(PanelList::AudioQuality, options.audioQuality);
    options.sampleRate = PanelTextFor(PanelList::SampleRate, options.sampleRate);
    if (options.resume) {
        // The job's own folder, files and settings are in its record.
        const bool alone = options.outputFolder.empty() && options.files.empty() && !anyPanelText;
        if (!alone) {
            error = "--resume takes no output folder, files or output options";
            return std::nullopt;
        }
        return options;
    }
    if (options.outputFolder.empty()) {
        error = "no output folder (-o DIR)";
    } else if (options.files.empty()) {
        error = "no input files";
    } else if (!IsListText(kVideoQualityEntries, options.videoQuality, true)) {
        error = "--quality takes one of: " + ListOf(kVideoQualityEntries, true);
    } else if (!IsListText(kFrameSizeEntries, options.frameSize, true)) {
        error = "--size takes one of: " + ListOf(kFrameSizeEntries, true);
    } else if (!IsListText(kFrameRateEntries, options.frameRate, true)) {
        error = "--rate takes one of: " + ListOf(kFrameRateEntries, true);
    } else if (!IsListText(kAudioQualityEntries, options.audioQuality, true)) {
        error = "--audio-quality takes one of: " + ListOf(kAudioQualityEntries, true);
    } else if (!IsListText(kSampleRateEntries, options.sampleRate, true)) {
        error = "--sample-rate takes one of: " + ListOf(kSampleRateEntries, true);
    }
    if (!error.empty()) {
        return std::nullopt;
    }
    return options;
}

namespace {

// Continues the newest job whose process died: the files it had converted
// (or that failed) are not done again; the file it was converting goes on
// from its pieces.
int RunResumedJob(const ConvertOptions& options)
{
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(UserJobStateFolder());
    if (!interrupted) {
        std::cerr << "reelsmith-cli: no interrupted job to resume\n";
        return 1;
    }
    if (NothingLeft(*interrupted)) {
        ForgetJob(std::move(*interrupted));
        std::cerr << "reelsmith-cli: the interrupted job had nothing left to convert\n";
        return 0;
    }
    ResumedJob resumed = ResumeJob(std::move(*interrupted));
    bool allEarlier = true;
    for (const RecordedFile& entry : resumed.record.files) {
        if (entry.result.status == FileStatus::Converted) {
            std::cerr << "converted before: " << entry.file.inPath << " -> " << entry.result.outPath << "\n";
        } else if (entry.result.status == FileStatus::Failed) {
            std::cerr << "failed before: " << entry.file.inPath << ": "
                      << FailureLine(entry.result.failure, options.verbose) << "\n";
            allEarlier = false;
        }
    }
    const std::vector<JobFile> files = resumed.job.files;
    const JobSnapshot snapshot = RunShowingProgress(std::move(resumed.job), std::move(resumed.recording));
    const bool allConverted = ReportResults(files, snapshot, options.verbose);
    if (stopSignal != 0) {
        return 128 + static_cast<int>(stopSignal);
    }
    return allConverted && allEarlier ? 0 : 1;
}

}  // namespace

int RunConvertCommand(const ConvertOptions& options)
{
    if (options.resume) {
        return RunResumedJob(options);
    }
    if (IsRefusedOutputFolder(options.outputFolder)) {
        std::cerr << "reelsmith-cli: output folder " << options.outputFolder
                  << " is refused: a job would scatter its files over the top of the file system\n";
        return 2;
    }
    if (!IsWritableFolder(options.outputFolder)) {
        std::cerr << "reelsmith-cli: output folder " << options.outputFolder
                  << " does not exist or cannot be written\n";
        return 2;
    }
    const std::optional<JobSettings> settings = SettingsFor(options);
    if (!settings) {
        std::cerr << "reelsmith-cli: cannot read the frame size " << options.frameSize << "\n";
        return 2;
    }
    bool allUsable = true;
    JobPreparation prepared = PrepareFiles(options, *settings, allUsable);
    TranscodeJob job = std::move(prepared.job);
    if (job.files.empty()) {
        std::cerr << "reelsmith-cli: nothing to convert\n";
        return 1;
    }
    WarnOfShortSpace(prepared.shortfall);
    if (job.files.size() > static_cast<std::size_t>(kMaxJobFiles)) {
        std::cerr << "reelsmith-cli: a job holds at most " << kMaxJobFiles << " files\n";
        return 1;
    }
    const std::vector<JobFile> files = job.files;
    JobRecording recording = RecordNewJob(job, UserJobStateFolder());
    const JobSnapshot snapshot = RunShowingProgress(std::move(job), std::move(recording));
    const bool allConverted = ReportResults(files, snapshot, options.verbose);
    if (stopSignal != 0) {
        return 128 + static_cast<int>(stopSignal);
    }
    return allConverted && allUsable ? 0 : 1;
}
