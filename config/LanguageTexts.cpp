#include "LanguageTexts.h"

#include "LanguageKeys.h"
#include "PrivateProfile.h"
#include "AppLocations.h"
#include "ReasonWords.h"

#include <cctype>

namespace lk = languagekeys;

namespace {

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
    const auto read = [&languagePath](std::string_view section, std::string_view key) {
        return ReadLanguageText(languagePath, section, key);
    };
    MainWindowTexts texts;
    texts.name = read(lk::kApplication, lk::kName);
    texts.version = read(lk::kApplication, lk::kVersion);
    texts.url = ResolveHelpAddress(read(lk::kApplication, lk::kUrl));
    texts.locale = read(lk::kApplication, lk::kLocale);

    texts.addFilesFirst = read(lk::kTishi, lk::kQxtjsp);
    texts.folderMissing = read(lk::kTishi, lk::kMlbcz);
    texts.fileDone = read(lk::kTishi, lk::kWjwc);
    texts.jobCountJoin = read(lk::kTishi, lk::kWjwczg);
    texts.jobCountEnd = read(lk::kTishi, lk::kWj1);
    texts.statusConverted = read(lk::kTishi, lk::kWc);
    texts.statusFailed = read(lk::kTishi, lk::kSb);
    texts.lastFileFailed = read(lk::kTishi, lk::kHbsb);
    texts.statusStopped = read(lk::kTishi, lk::kTzl);
    texts.filesFailed = read(lk::kTishi, lk::kSbgs);
    texts.stoppedAt = read(lk::kTishi, lk::kTzts);
    texts.warnedOne = read(lk::kTishi, lk::kJgwj1);
    texts.warnedMany = read(lk::kTishi, lk::kJgwj);
    for (const std::string_view key : ReasonKeys()) {
        std::string text = read(lk::kTishi, key);
        if (!text.empty()) {
            texts.reasons.emplace(key, std::move(text));
        }
    }
    texts.ffmpegDetail = read(lk::kTishi, lk::kFfxx);
    texts.refusedOne = read(lk::kTishi, lk::kBntj1);
    texts.refusedMany = read(lk::kTishi, lk::kBntj);
    texts.moreInDetails = read(lk::kTishi, lk::kHygd);
    texts.checkFilesFirst = read(lk::kTishi, lk::kQgxwj);
    texts.tooManyFiles = read(lk::kTishi, lk::kZdwjs);
    texts.folderUnwritable = read(lk::kTishi, lk::kMlbkx);
    texts.notEnoughSpace = read(lk::kTishi, lk::kKjbz);
    texts.noFrameSize = read(lk::kTishi, lk::kZhsb);
    texts.chooseFolderTitle = read(lk::kTishi, lk::kXzml);
    texts.chosenFolderMissing = read(lk::kTishi, lk::kMlwx);
    texts.chosenFolderUnwritable = read(lk::kTishi, lk::kWxqx);
    texts.oneAlreadyInList = read(lk::kTishi, lk::kYzlb1);
    texts.manyAlreadyInList = read(lk::kTishi, lk::kYzlb);
    texts.linkHasNoAddress = read(lk::kTishi, lk::kLjwdz);
    texts.linkDoesNotOpen = read(lk::kTishi, lk::kLjbndk);
    texts.noFolderToOpen = read(lk::kTishi, lk::kMlwxz);
    texts.folderDoesNotOpen = read(lk::kTishi, lk::kMlbndk);
    texts.chooseOutputFolder = read(lk::kTishi, lk::kQxzml);

    texts.helpLinkText = read(lk::kJiemian, lk::kZysybrj);
    texts.columnSource = read(lk::kJiemian, lk::kYwj);
    texts.columnFormat = read(lk::kJiemian, lk::kSpgs);
    texts.columnDuration = read(lk::kJiemian, lk::kSpcd);
    texts.columnFrameSize = read(lk::kJiemian, lk::kSpdx);
    texts.columnFrameRate = read(lk::kJiemian, lk::kZl);
    texts.columnStatus = read(lk::kJiemian, lk::kZt);
    texts.statusReady = read(lk::kJiemian, lk::kZb);
    texts.mediaFilesFilter = read(lk::kJiemian, lk::kSymtwj);
    texts.allFilesFilter = read(lk::kJiemian, lk::kSywj);
    texts.columnQuality = read(lk::kJiemian, lk::kSpzl);
    texts.panelTitle = read(lk::kJiemian, lk::kSzcs);
    texts.labelFormat = read(lk::kJiemian, lk::kBqgs);
    texts.labelQuality = read(lk::kJiemian, lk::kBqzl);
    texts.labelSize = read(lk::kJiemian, lk::kBqcc);
    texts.labelFrameRate = read(lk::kJiemian, lk::kBqzhl);
    texts.labelAudioQuality = read(lk::kJiemian, lk::kBqyp);
    texts.labelSampleRate = read(lk::kJiemian, lk::kBqcyl);
    texts.labelOutput = read(lk::kJiemian, lk::kBqsc);
    texts.buttonAdd = read(lk::kJiemian, lk::kAntj);
    texts.buttonRemove = read(lk::kJiemian, lk::kAnsc);
    texts.buttonRemoveAll = read(lk::kJiemian, lk::kAnqbsc);
    texts.buttonStart = read(lk::kJiemian, lk::kAnks);
    texts.buttonBrowse = read(lk::kJiemian, lk::kAnll);
    texts.buttonFindTarget = read(lk::kJiemian, lk::kAnmb);
    texts.addingCount = read(lk::kJiemian, lk::kTjjd);
    texts.addingStarted = read(lk::kJiemian, lk::kTjz);
    texts.cancelAdding = read(lk::kJiemian, lk::kQx);

    texts.tipAddFiles = read(lk::kHint, lk::kTjspwj);
    texts.tipConvert = read(lk::kHint, lk::kHbcygwj);
    texts.tipRemoveSelected = read(lk::kHint, lk::kSc);
    texts.tipRemoveAll = read(lk::kHint, lk::kQbsc);
    texts.tipDropFiles = read(lk::kHint, lk::kTfwj);
    texts.tipBrowse = read(lk::kHint, lk::kLlml);
    texts.tipFindTarget = read(lk::kHint, lk::kDkml);
    texts.tipCancelAdding = read(lk::kHint, lk::kTztj);
    texts.keyAddFiles = read(lk::kHint, lk::kKjtj);
    texts.keyRemoveSelected = read(lk::kHint, lk::kKjsc);
    texts.keySelectAll = read(lk::kHint, lk::kKjqx);
    texts.keyStart = read(lk::kHint, lk::kKjks);
    texts.keyHelp = read(lk::kHint, lk::kKjbzy);
    texts.keyCancelAdding = read(lk::kHint, lk::kKjqt);
    texts.keyCheck = read(lk::kHint, lk::kKjgx);
    texts.tipWithKey = read(lk::kHint, lk::kKjts);

    texts.nameFileList = read(lk::kFuzhu, lk::kWjlb);
    texts.describeFileList = read(lk::kFuzhu, lk::kLbsm);
    texts.nameCheckAll = read(lk::kFuzhu, lk::kQbgx);
    texts.describeCheckAll = read(lk::kFuzhu, lk::kQbgxsm);
    texts.describeHelpLink = read(lk::kFuzhu, lk::kCkbz);
    texts.nameAddingLine = read(lk::kFuzhu, lk::kTjwj);
    texts.describeAddingLine = read(lk::kFuzhu, lk::kTjsm);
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
    texts.name = ReadLanguageText(languagePath, lk::kApplication, lk::kName);
    texts.currentFileLabel = ReadLanguageText(languagePath, lk::kJiemian, lk::kDqwj);
    texts.stop = ReadLanguageText(languagePath, lk::kJiemian, lk::kTz);
    texts.allFilesLabel = ReadLanguageText(languagePath, lk::kJiemian, lk::kZgwj);
    texts.openFolderWhenDone = ReadLanguageText(languagePath, lk::kJiemian, lk::kWcdk);
    texts.title = ReadLanguageText(languagePath, lk::kJiemian, lk::kZhbt);
    texts.stopCaption = ReadLanguageText(languagePath, lk::kJiemian, lk::kAntz);
    texts.describeStop = ReadLanguageText(languagePath, lk::kFuzhu, lk::kTzsm);
    texts.nameFileBar = ReadLanguageText(languagePath, lk::kFuzhu, lk::kWjjd);
    texts.describeFileBar = ReadLanguageText(languagePath, lk::kFuzhu, lk::kWjjdsm);
    texts.nameJobBar = ReadLanguageText(languagePath, lk::kFuzhu, lk::kZgjd);
    texts.describeJobBar = ReadLanguageText(languagePath, lk::kFuzhu, lk::kZgjdsm);
    return texts;
}
