/*
 * Turns a failed file's FileFailure into the line the window shows, picking the language text for
 * its kind and adding FFmpeg's detail where it fits. FolderWarnings gathers the two folder
 * messages into one FolderWarningTexts.
 */
#include "FailureText.h"

#include "DisplayText.h"

QString FailureText(const FileFailure& failure, const MainWindowTexts& texts)
{
    QString reason;
    // Several kinds share one text: CannotOpen, NotAFile and CopyProtected all read as
    // reasonCannotOpen, and DecodeFailed and DamagedData as reasonDecodeFailed.
    switch (failure.kind) {
    case FailureKind::None:
        return {};
    case FailureKind::CannotOpen:
    case FailureKind::NotAFile:
    case FailureKind::CopyProtected:
        reason = Text(texts.reasonCannotOpen);
        break;
    case FailureKind::NoVideo:
        reason = Text(texts.reasonNoVideo);
        break;
    case FailureKind::CodecSetup:
        reason = Text(texts.reasonCodecSetup);
        break;
    case FailureKind::OutputCreate:
        reason = Text(texts.reasonOutputCreate);
        break;
    case FailureKind::DiskFull:
        reason = Text(texts.reasonDiskFull);
        break;
    case FailureKind::WriteFailed:
        reason = Text(texts.reasonWriteFailed);
        break;
    case FailureKind::DecodeFailed:
    case FailureKind::DamagedData:
        reason = Text(texts.reasonDecodeFailed);
        break;
    case FailureKind::EncodeFailed:
        reason = Text(texts.reasonEncodeFailed);
        break;
    case FailureKind::NoPicture:
        reason = Text(texts.reasonNoPicture);
        break;
    case FailureKind::OutputUnreadable:
        reason = Text(texts.reasonOutputUnreadable);
        break;
    case FailureKind::OutputMissingStream:
        // This kind and OutputShort return at once, so the detail is never appended in
        // parentheses; here it fills %1 of the missing-stream text instead.
        return Text(texts.reasonOutputMissingStream).arg(Text(failure.detail));
    case FailureKind::OutputShort:
        // shortSeconds fills %1 with one decimal, e.g. 2.36 gives "2.4".
        return Text(texts.reasonOutputShort).arg(failure.shortSeconds, 0, 'f', 1);
    }
    // An empty detail adds nothing; otherwise reason "X" with detail "Y" becomes "X (Y)".
    if (!failure.detail.empty()) {
        reason += QStringLiteral(" (") + Text(failure.detail) + QLatin1Char(')');
    }
    return reason;
}

FolderWarningTexts FolderWarnings(const MainWindowTexts& texts)
{
    return {Text(texts.noFolderToOpen), Text(texts.folderDoesNotOpen)};
}
