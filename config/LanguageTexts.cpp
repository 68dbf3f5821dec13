// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/LanguageTexts.h"

#include "config/LanguageKeys.h"
#include "config/PreviewWords.h"
#include "config/ReasonWords.h"
#include "config/StayAwakeWords.h"
#include "platform/AppLocations.h"
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <array>
#include <cctype>

using namespace languagekeys;

namespace {

using Window = MainWindowTexts;
using Dialog = ProgressDialogTexts;

// Every text the windows read from the language file, and the field of the
// main window's store, of the progress dialog's or of both that keeps it. A
// new text is one row here (and its line in each languages/ file). The
// reasons' words are not rows: the main window keeps them by key, and their
// keys come from the tables in ReasonWords.h.
struct LanguageText {
    std::string_view section;
    std::string_view key;
    std::string MainWindowTexts::*window = nullptr;
    std::string ProgressDialogTexts::*dialog = nullptr;
};

constexpr std::array kLanguageTexts = std::to_array<LanguageText>({
    {kApplication, "name", &Window::name, &Dialog::name},
    {kApplication, "version", &Window::version},
    {kApplication, "url", &Window::url},
    {kApplication, kLocale, &Window::locale},  // Qt's own texts (dialog buttons) in this language

    {kJiemian, "zysybrj", &Window::helpLinkText},              // help link text
    {kJiemian, "ywj", &Window::columnSource},                  // column title: source file
    {kJiemian, "spgs", &Window::columnFormat},                 // column title: video format
    {kJiemian, "spcd", &Window::columnDuration},               // column title: duration
    {kJiemian, "spdx", &Window::columnFrameSize},              // column title: frame size
    {kJiemian, "zl", &Window::columnFrameRate},                // column title: frame rate
    {kJiemian, "zt", &Window::columnStatus},                   // column title: status
    {kJiemian, "zb", &Window::statusReady},                    // status of a newly added file
    {kJiemian, "ywjyy", &Window::sameAsSource},                // "same as source" list entry
    {kJiemian, "symtwj", &Window::mediaFilesFilter},           // media-file filter name
    {kJiemian, "sywj", &Window::allFilesFilter},               // all-files filter name
    {kJiemian, "dqwj", nullptr, &Dialog::currentFileLabel},    // progress dialog: current file label
    {kJiemian, "zgwj", nullptr, &Dialog::allFilesLabel},       // progress dialog: whole job label
    {kJiemian, "tz", nullptr, &Dialog::stop},                  // progress dialog: Stop button and tooltip
    {kJiemian, "wcdk", nullptr, &Dialog::openFolderWhenDone},  // progress dialog: open the folder when finished
    {kJiemian, "spzl", &Window::columnQuality},                // column title: video quality
    {kJiemian, "szcs", &Window::panelTitle},                   // parameter panel's frame title
    {kJiemian, "bqgs", &Window::labelFormat},                  // panel label: video format
    {kJiemian, "bqzl", &Window::labelQuality},                 // panel label: video quality
    {kJiemian, "bqcc", &Window::labelSize},                    // panel label: frame size
    {kJiemian, "bqzhl", &Window::labelFrameRate},              // panel label: frame rate
    {kJiemian, "bqyp", &Window::labelAudioQuality},            // panel label: audio quality
    {kJiemian, "bqcyl", &Window::labelSampleRate},             // panel label: sample rate
    {kJiemian, "bqsc", &Window::labelOutput},                  // label of the output folder field
    {kJiemian, "antj", &Window::buttonAdd},                    // button: add files
    {kJiemian, "ansc", &Window::buttonRemove},                 // button: remove the selected file
    {kJiemian, "anqbsc", &Window::buttonRemoveAll},            // button: remove all files
    {kJiemian, "anks", &Window::buttonStart},                  // button: start the job
    {kJiemian, "anll", &Window::buttonBrowse},                 // button: choose the output folder
    {kJiemian, "anmb", &Window::buttonFindTarget},             // button: open the output folder
    {kJiemian, "tjjd", &Window::addingCount},                  // adding line: %1 of %2 decided
    {kJiemian, "tjz", &Window::addingStarted},                 // adding line: before the count is known
    {kJiemian, "qx", &Window::cancelAdding},                   // adding line: Cancel button
    {kJiemian, "blrq", &Window::keepDateBox},                  // panel check box: keep the source's file date
    {kJiemian, "fzhs", &Window::copyFitBox},                   // panel check box: copy streams that already fit
    {kJiemian, "antz", nullptr, &Dialog::stopCaption},         // progress dialog: Stop button, with its mnemonic
    {kJiemian, "zhbt", nullptr, &Dialog::title},               // progress dialog: title, the program's name as %1

    {kTishi, "qxtjsp", &Window::addFilesFirst},         // job started with an empty list
    {kTishi, "ylbt", &Window::previewTitle},            // preview window: title, the file's name as %1
    {kTishi, "ylcd", &Window::previewMenu},             // the list's menu: preview the row
    {kTishi, "ylyt", &Window::previewSource},           // preview window: the source picture's caption
    {kTishi, "ylsc", &Window::previewOutput},           // preview window: the output picture's caption
    {kTishi, "mlbcz", &Window::folderMissing},          // output folder does not exist
    {kTishi, "wjwc", &Window::fileDone},                // progress line of the current file
    {kTishi, "wjwczg", &Window::jobCountJoin},          // progress line of the job, between the counts
    {kTishi, "wj1", &Window::jobCountEnd},              // progress line of the job, at the end
    {kTishi, "wc", &Window::statusConverted},           // status: converted
    {kTishi, "sb", &Window::statusFailed},              // status: failed
    {kTishi, "hbsb", &Window::lastFileFailed},          // the job's last file failed
    {kTishi, "tzl", &Window::statusStopped},            // status: stopped, partial output kept
    {kTishi, "zhz", &Window::statusConverting},         // status: the file in work
    {kTishi, "sbgs", &Window::filesFailed},             // end of job: how many failed (%1 of %2)
    {kTishi, "qgxwj", &Window::checkFilesFirst},        // job started with nothing checked
    {kTishi, "zdwjs", &Window::tooManyFiles},           // too many files checked (%1 at most, %2 checked)
    {kTishi, "mlbkx", &Window::folderUnwritable},       // output folder cannot be written to
    {kTishi, "kjbz", &Window::outputMayNotFit},         // the outputs may not fit (%1 needed, %2 free): go on?
    {kTishi, "kjbzzh", &Window::convertAnyway},         // that question's button that goes on
    {kTishi, "cpmzt", &Window::diskFullPaused},         // the job paused: the output disk is full
    {kTishi, "zhsb", &Window::noFrameSize},             // no frame size chosen
    {kTishi, "xzml", &Window::chooseFolderTitle},       // folder picker's title
    {kTishi, "mlwx", &Window::chosenFolderMissing},     // chosen folder does not exist
    {kTishi, "wxqx", &Window::chosenFolderUnwritable},  // chosen folder cannot be written to
    {kTishi, "yzlb1", &Window::oneAlreadyInList},       // one file was already in the list
    {kTishi, "yzlb", &Window::manyAlreadyInList},       // %1 files were already in the list
    {kTishi, "ljwdz", &Window::linkHasNoAddress},       // help link has no address
    {kTishi, "ljbndk", &Window::linkDoesNotOpen},       // no program opens the help address (%1)
    {kTishi, "mlwxz", &Window::noFolderToOpen},         // no output folder to open
    {kTishi, "mlbndk", &Window::folderDoesNotOpen},     // no file manager opens the folder (%1)
    {kTishi, "ffxx", &Window::ffmpegDetail},            // FFmpeg's own line (%1), below a reason
    {kTishi, "bntj1", &Window::refusedOne},             // heading: one file cannot be added
    {kTishi, "bntj", &Window::refusedMany},             // heading: %1 files cannot be added
    {kTishi, "hygd", &Window::moreInDetails},           // after a long list: %1 more in the details
    {kTishi, "tzts", &Window::stoppedAt},               // stopped row: at %1 %, partial output at %2
    {kTishi, "qxzml", &Window::chooseOutputFolder},     // job started with an empty output field
    {kTishi, "jgwj1", &Window::warnedOne},              // end of job: one file converted with warnings
    {kTishi, "jgwj", &Window::warnedMany},              // end of job: %1 files converted with warnings
    {kTishi, "jxrw", &Window::resumeQuestion},          // at start: the last job did not end (%1 of %2 converted)
    {kTishi, "jx", &Window::resumeButton},              // the question's button that resumes the job
    {kTishi, "yjx", &Window::resumedAt},                // resumed row: continued at %1 of the file
    {kTishi, "sysj", &Window::timeLeft},                // progress: about %1 left
    {kTishi, "sjxs", &Window::hoursLeft},               // time left: %1 hours
    {kTishi, "sjfz", &Window::minutesLeft},             // time left: %1 minutes
    {kTishi, "sjm", &Window::secondsLeft},              // time left: %1 seconds
    {kTishi, "tzbt", &Window::noticeTitle},             // desktop notification: a job has ended
    {kTishi, "tzjg", &Window::noticeCounts},            // its text: %1 converted, %2 failed
    {kTishi, "fzsm", &Window::copiedLine},              // row tooltip: %1 (which streams) were copied as they were
    {kTishi, "fzwj1", &Window::copiedOne},              // end of job: one file had streams copied
    {kTishi, "fzwj", &Window::copiedMany},              // end of job: %1 files had streams copied

    {kHint, "tjspwj", &Window::tipAddFiles},      // tooltip: add files
    {kHint, "hbcygwj", &Window::tipConvert},      // tooltip: start the job
    {kHint, "sc", &Window::tipRemoveSelected},    // tooltip: remove the selected files
    {kHint, "qbsc", &Window::tipRemoveAll},       // tooltip: remove all files
    {kHint, "tfwj", &Window::tipDropFiles},       // tooltip of the list: drop files here
    {kHint, "llml", &Window::tipBrowse},          // tooltip: Browse
    {kHint, "dkml", &Window::tipFindTarget},      // tooltip: Find Target
    {kHint, "tztj", &Window::tipCancelAdding},    // tooltip: the adding line's Cancel
    {kHint, "fzts", &Window::tipCopyFit},         // tooltip: the check box that copies streams that fit
    {kHint, "zlts", &Window::tipQuality},         // tooltip of the two quality lists: which rate a copy fits
    {kHint, "kjts", &Window::tipWithKey},         // a tooltip (%1) with its shortcut (%2)
    {kHint, "kjtj", &Window::keyAddFiles},        // shortcut: add files
    {kHint, "kjsc", &Window::keyRemoveSelected},  // shortcut: remove the selected files
    {kHint, "kjqx", &Window::keySelectAll},       // shortcut: select every row
    {kHint, "kjks", &Window::keyStart},           // shortcut: start the job
    {kHint, "kjbzy", &Window::keyHelp},           // shortcut: help
    {kHint, "kjqt", &Window::keyCancelAdding},    // shortcut: cancel the adding
    {kHint, "kjgx", &Window::keyCheck},           // the key that checks the selected rows (Space)
    {kHint, "kjyl", &Window::keyPreview},         // the key that previews the list's current row (Enter)
    {kHint, "ylts", &Window::tipPreviewRow},      // the list's tooltip: how a row is previewed

    {kFuzhu, "wjlb", &Window::nameFileList},                // the file list's name
    {kFuzhu, "lbsm", &Window::describeFileList},            // the file list's description (keys %1 %2 %3 %4)
    {kFuzhu, "qbgx", &Window::nameCheckAll},                // the header check box's name
    {kFuzhu, "qbgxsm", &Window::describeCheckAll},          // the header check box's description (keys %1 %2)
    {kFuzhu, "ckbz", &Window::describeHelpLink},            // the help link's description (key %1)
    {kFuzhu, "tjwj", &Window::nameAddingLine},              // the adding line's name
    {kFuzhu, "tjsm", &Window::describeAddingLine},          // the adding line's description (key %1)
    {kFuzhu, "wjjd", nullptr, &Dialog::nameFileBar},        // progress dialog: the current file's bar
    {kFuzhu, "wjjdsm", nullptr, &Dialog::describeFileBar},  // its description
    {kFuzhu, "zgjd", nullptr, &Dialog::nameJobBar},         // progress dialog: the whole job's bar
    {kFuzhu, "zgjdsm", nullptr, &Dialog::describeJobBar},   // its description
    {kFuzhu, "tzsm", nullptr, &Dialog::describeStop},       // progress dialog: the Stop button's description
    {kJiemian, "wcsh", nullptr, &Dialog::whenDoneLabel},    // progress dialog: "When done:"
    {kJiemian, "wcbz", nullptr, &Dialog::whenDoneNothing},  // its choices
    {kJiemian, "wctc", nullptr, &Dialog::whenDoneQuit},
    {kJiemian, "wcgq", nullptr, &Dialog::whenDoneSuspend},
    {kJiemian, "wcgj", nullptr, &Dialog::whenDonePowerOff},
    {kFuzhu, "wcshsm", nullptr, &Dialog::describeWhenDone},  // what the choice does
    {kTishi, "knxm", nullptr, &Dialog::maySleep},            // nothing keeps the computer awake
    {kTishi, kConvertingOne, &Window::convertingOne},        // why the computer stays awake, one file
    {kTishi, kConvertingMany, &Window::convertingMany},      // and %1 files
    {kTishi, "tzhtc", &Window::stopAndQuit},                 // the close box during a job
    {kTishi, "tzhtcan", &Window::stopAndQuitButton},         // its button
    {kTishi, "jjgq", &Window::suspendNotice},                // the notice before suspending (%1 s)
    {kTishi, "jjgj", &Window::powerOffNotice},               // before powering off
    {kTishi, "gqsb", &Window::suspendFailed},
    {kTishi, "gjsb", &Window::powerOffFailed},
});

std::string DataFolder()
{
    return ResolveAppLocations(CurrentLocationFacts()).dataFolder;
}

}  // namespace

std::string LanguageFilePath(std::string_view fileName)
{
    return DataFolder() + "/languages/" + std::string(fileName);
}

std::string ReadLanguageText(const std::string& languagePath, std::string_view section, std::string_view key)
{
    return GetPrivateProfileString(section, key, "", languagePath);
}

std::string ResolveHelpAddress(std::string_view url)
{
    if (url.empty() || url.front() == '/') {
        return std::string(url);
    }
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
    // One letter before ":" is a drive, which is absolute as well.
    const std::size_t colon = url.find(':');
    const auto isSchemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    };
    if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url.front())) != 0) {
        const std::string_view scheme = url.substr(0, colon);
        bool isScheme = true;
        for (const char c : scheme) {
            isScheme = isScheme && isSchemeChar(c);
        }
        if (isScheme) {
            return std::string(url);
        }
    }
    return "file://" + DataFolder() + "/" + std::string(url);
}

MainWindowTexts ReadMainWindowTexts(const std::string& languagePath)
{
    MainWindowTexts texts;
    for (const LanguageText& text : kLanguageTexts) {
        if (text.window != nullptr) {
            texts.*text.window = ReadLanguageText(languagePath, text.section, text.key);
        }
    }
    texts.url = ResolveHelpAddress(texts.url);
    for (const auto& keys : {ReasonKeys(), PreviewWordKeys()}) {
        for (const std::string_view key : keys) {
            std::string text = ReadLanguageText(languagePath, kTishi, key);
            if (!text.empty()) {
                texts.reasons.emplace(key, std::move(text));
            }
        }
    }
    return texts;
}

std::string ReasonText(const MainWindowTexts& texts, std::string_view key, std::string_view english)
{
    const auto found = texts.reasons.find(key);
    return found != texts.reasons.end() ? found->second : std::string(english);
}

ProgressDialogTexts ReadProgressDialogTexts(const std::string& languagePath)
{
    ProgressDialogTexts texts;
    for (const LanguageText& text : kLanguageTexts) {
        if (text.dialog != nullptr) {
            texts.*text.dialog = ReadLanguageText(languagePath, text.section, text.key);
        }
    }
    return texts;
}

std::vector<LanguageKey> AllLanguageKeys()
{
    std::vector<LanguageKey> keys;
    for (const LanguageText& text : kLanguageTexts) {
        keys.push_back({text.section, text.key});
    }
    for (const auto& words : {ReasonKeys(), PreviewWordKeys()}) {
        for (const std::string_view key : words) {
            keys.push_back({kTishi, key});
        }
    }
    // Each section's keys together, as a file holds them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const LanguageKey& a, const LanguageKey& b) { return a.section < b.section; });
    return keys;
}
