#include "LanguageTexts.h"

#include "LanguageKeys.h"
#include "PrivateProfile.h"
#include "AppLocations.h"

#include <cctype>

namespace lk = languagekeys;

namespace {

std::string DataFolder()
{
    return ResolveAppLocations(CurrentLocationFacts()).dataFolder;
}

} // namespace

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

    texts.qxtjsp = read(lk::kTishi, lk::kQxtjsp);
    texts.mlbcz = read(lk::kTishi, lk::kMlbcz);
    texts.wj = read(lk::kTishi, lk::kWj);
    texts.wx = read(lk::kTishi, lk::kWx);
    texts.wjwc = read(lk::kTishi, lk::kWjwc);
    texts.wjwczg = read(lk::kTishi, lk::kWjwczg);
    texts.wj1 = read(lk::kTishi, lk::kWj1);
    texts.wc = read(lk::kTishi, lk::kWc);
    texts.sb = read(lk::kTishi, lk::kSb);
    texts.hbsb = read(lk::kTishi, lk::kHbsb);
    texts.tzl = read(lk::kTishi, lk::kTzl);
    texts.sbgs = read(lk::kTishi, lk::kSbgs);
    texts.bndk = read(lk::kTishi, lk::kBndk);
    texts.wsp = read(lk::kTishi, lk::kWsp);
    texts.bjmq = read(lk::kTishi, lk::kBjmq);
    texts.bncj = read(lk::kTishi, lk::kBncj);
    texts.cpym = read(lk::kTishi, lk::kCpym);
    texts.xrsb = read(lk::kTishi, lk::kXrsb);
    texts.jmsb = read(lk::kTishi, lk::kJmsb);
    texts.bmsb = read(lk::kTishi, lk::kBmsb);
    texts.wtx = read(lk::kTishi, lk::kWtx);
    texts.scbk = read(lk::kTishi, lk::kScbk);
    texts.scqs = read(lk::kTishi, lk::kScqs);
    texts.scdd = read(lk::kTishi, lk::kScdd);

    texts.zysybrj = read(lk::kJiemian, lk::kZysybrj);
    texts.ywj = read(lk::kJiemian, lk::kYwj);
    texts.spgs = read(lk::kJiemian, lk::kSpgs);
    texts.spcd = read(lk::kJiemian, lk::kSpcd);
    texts.spdx = read(lk::kJiemian, lk::kSpdx);
    texts.zl = read(lk::kJiemian, lk::kZl);
    texts.zt = read(lk::kJiemian, lk::kZt);
    texts.zb = read(lk::kJiemian, lk::kZb);
    texts.symtwj = read(lk::kJiemian, lk::kSymtwj);
    texts.sywj = read(lk::kJiemian, lk::kSywj);

    texts.tjspwj = read(lk::kHint, lk::kTjspwj);
    texts.hbcygwj = read(lk::kHint, lk::kHbcygwj);
    texts.sc = read(lk::kHint, lk::kSc);
    return texts;
}

ProgressDialogTexts ReadProgressDialogTexts(const std::string& languagePath)
{
    ProgressDialogTexts texts;
    texts.name = ReadLanguageText(languagePath, lk::kApplication, lk::kName);
    texts.dqwj = ReadLanguageText(languagePath, lk::kJiemian, lk::kDqwj);
    texts.tz = ReadLanguageText(languagePath, lk::kJiemian, lk::kTz);
    texts.zgwj = ReadLanguageText(languagePath, lk::kJiemian, lk::kZgwj);
    return texts;
}
