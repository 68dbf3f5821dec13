// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/filelist/FailureText.h"

#include <QStringList>

#include "config/ReasonWords.h"
#include "ui/common/DisplayText.h"

namespace {

// Hands each key and its English words to ReasonText with the main window's texts. The lookup
// holds `texts` by reference, so it must not outlive them; every caller here uses it within the
// call.
WordLookup WindowWords(const MainWindowTexts& texts)
{
    return [&texts](std::string_view key, std::string_view english) { return ReasonText(texts, key, english); };
}

}  // namespace

QString FailureText(const FileFailure& failure, const MainWindowTexts& texts)
{
    // Only the reason is returned; the detail appears in the tooltip alone.
    return Text(DescribeFailure(failure, WindowWords(texts)).reason);
}

QString FailureToolTip(const FileFailure& failure, const MainWindowTexts& texts)
{
    const FailureDescription description = DescribeFailure(failure, WindowWords(texts));
    QString tip = Text(description.reason);
    if (!description.detail.empty()) {
        // The detail goes on its own line, placed into ffmpegDetail's %1.
        tip += QLatin1Char('\n') + Text(texts.ffmpegDetail).arg(Text(description.detail));
    }
    return tip;
}

QString WarningsText(const FileWarnings& warnings, const MainWindowTexts& texts, const QString& separator)
{
    QStringList parts;
    // Each warning becomes one part, joined with the caller's separator.
    for (const std::string& part : DescribeWarnings(warnings, WindowWords(texts))) {
        parts << Text(part);
    }
    return parts.join(separator);
}

QString CopiedToolTipLine(const CopiedStreams& copied, const MainWindowTexts& texts)
{
    // The result has up to two lines: the copied streams inside copiedLine's %1, then the
    // fallbacks. It is empty when both are empty.
    const std::string words = DescribeCopied(copied, WindowWords(texts));
    const std::string fallbacks = DescribeFallbacks(copied, WindowWords(texts));
    QStringList lines;
    if (!words.empty()) {
        lines << Text(texts.copiedLine).arg(Text(words));
    }
    if (!fallbacks.empty()) {
        lines << Text(fallbacks);
    }
    return lines.join(QLatin1Char('\n'));
}

QString RefusalText(const ProbeResult& probe, const MainWindowTexts& texts)
{
    return Text(DescribeRefusal(probe, WindowWords(texts)));
}

FolderWarningTexts FolderWarnings(const MainWindowTexts& texts)
{
    // The two folder warnings, in the order FolderWarningTexts takes them.
    return {Text(texts.noFolderToOpen), Text(texts.folderDoesNotOpen)};
}
