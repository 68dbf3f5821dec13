// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Interface texts from the language file chosen by LANGUAGE/file. Missing
// keys give empty texts.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/LanguageKeys.h"

// <data folder>/languages/<fileName>; with an empty name, the languages
// folder itself (which reads as a missing file). The data folder is
// AppLocations' one: beside the executable in a build tree, share/reelsmith
// once installed.
std::string LanguageFilePath(std::string_view fileName);

std::string ReadLanguageText(const std::string& languagePath, std::string_view section, std::string_view key);

// The help address as the link opens it: an address with a scheme (or an
// absolute path) unchanged, anything else a file:// address of that name in
// the data folder. Empty stays empty.
std::string ResolveHelpAddress(std::string_view url);

// The main window's text store: every text it needs after start-up; `url`
// arrives resolved by ResolveHelpAddress.
struct MainWindowTexts {
    // APPLICATION
    std::string name, version, url, locale;
    // JIEMIAN: help link, column titles, the new row's status, list entries
    std::string helpLinkText, columnSource, columnFormat, columnDuration, columnFrameSize, columnFrameRate,
        columnStatus, statusReady, sameAsSource, mediaFilesFilter, allFilesFilter, columnQuality;
    // JIEMIAN: the parameter panel, the buttons' captions and the adding line
    std::string panelTitle, labelFormat, labelQuality, labelSize, labelFrameRate, labelAudioQuality, labelSampleRate,
        labelOutput, buttonAdd, buttonRemove, buttonRemoveAll, buttonStart, buttonBrowse, buttonFindTarget, addingCount,
        addingStarted, cancelAdding, keepDateBox, copyFitBox;
    // TISHI: messages and statuses
    std::string addFilesFirst, folderMissing, fileDone, jobCountJoin, jobCountEnd, statusConverted, statusFailed,
        lastFileFailed;
    // TISHI: a stopped file, the file in work and the end-of-job summary
    std::string statusStopped, statusConverting, filesFailed, stoppedAt, warnedOne, warnedMany;
    // TISHI: a job whose process died, offered at start; a resumed file's row
    std::string resumeQuestion, resumeButton, resumedAt, diskFullPaused;
    // TISHI: the line of a row's tooltip that tells which streams were
    // copied as they were (%1 those words, ReasonWords.h), and the end-of-job
    // summary's count of such files
    std::string copiedLine, copiedOne, copiedMany;
    // TISHI: the preview window: its title (%1 the file's name), the list's
    // menu entry, the captions of its two pictures
    std::string previewTitle, previewMenu, previewSource, previewOutput;
    // TISHI: the words of failures, refusals and their causes (ReasonWords.h),
    // and of what the job makes of a previewed file (PreviewWords.h), by key
    std::map<std::string, std::string, std::less<>> reasons;
    // TISHI: FFmpeg's line below a reason; refused files; a long list's end
    std::string ffmpegDetail, refusedOne, refusedMany, moreInDetails;
    // TISHI: checks before a job, the folder choice, adding, links and folders that do not open
    std::string checkFilesFirst, tooManyFiles, folderUnwritable, outputMayNotFit, convertAnyway, noFrameSize,
        chooseFolderTitle, chosenFolderMissing, chosenFolderUnwritable, oneAlreadyInList, manyAlreadyInList,
        linkHasNoAddress, linkDoesNotOpen, noFolderToOpen, folderDoesNotOpen, chooseOutputFolder;
    // TISHI: the time left of the file and the job (%1 the amount, each
    // unit with %1 its number), and the desktop notification at a job's end
    std::string timeLeft, hoursLeft, minutesLeft, secondsLeft, noticeTitle, noticeCounts;
    // HINT: tooltips
    std::string tipAddFiles, tipConvert, tipRemoveSelected, tipRemoveAll, tipDropFiles, tipBrowse, tipFindTarget,
        tipCancelAdding, tipCopyFit, tipQuality, tipPreviewRow;
    // HINT: the shortcuts' keys as the texts show them, and a tooltip that names its key
    std::string keyAddFiles, keyRemoveSelected, keySelectAll, keyStart, keyHelp, keyCancelAdding, keyCheck, keyPreview,
        tipWithKey;
    // FUZHU: names and descriptions told by assistive technology
    std::string nameFileList, describeFileList, nameCheckAll, describeCheckAll, describeHelpLink, nameAddingLine,
        describeAddingLine;
    // TISHI: a job keeps the computer awake (why, for one and for %1
    // files), the close box during a job, what the job does at its end
    std::string convertingOne, convertingMany, stopAndQuit, stopAndQuitButton, suspendNotice, powerOffNotice,
        suspendFailed, powerOffFailed;

    bool operator==(const MainWindowTexts&) const = default;
};
MainWindowTexts ReadMainWindowTexts(const std::string& languagePath);

// The language file's text of a reason's key; its English words where the
// file lacks it, so a reason is never told with no words.
std::string ReasonText(const MainWindowTexts& texts, std::string_view key, std::string_view english);

// What the progress dialog reads each time it opens.
struct ProgressDialogTexts {
    std::string name, currentFileLabel, stop, allFilesLabel, openFolderWhenDone;
    // The title, the Stop button's caption (with its mnemonic) and what a
    // screen reader tells of the button and the bars.
    std::string title, stopCaption, describeStop, nameFileBar, describeFileBar, nameJobBar, describeJobBar;
    // What the job does when it has run to its end, and the line shown when
    // nothing keeps the computer awake.
    std::string whenDoneLabel, whenDoneNothing, whenDoneQuit, whenDoneSuspend, whenDonePowerOff, describeWhenDone,
        maySleep;

    bool operator==(const ProgressDialogTexts&) const = default;
};
ProgressDialogTexts ReadProgressDialogTexts(const std::string& languagePath);

// Every key the program reads from a language file, each section's keys
// together: the texts above and the reasons' words.
std::vector<languagekeys::LanguageKey> AllLanguageKeys();
