#include "FailureText.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QString FailureText(const FileFailure& failure, const MainWindowTexts& texts)
{
    QString reason;
    switch (failure.kind) {
    case FailureKind::None:
        return {};
    case FailureKind::CannotOpen:
        reason = Text(texts.bndk);
        break;
    case FailureKind::NoVideo:
        reason = Text(texts.wsp);
        break;
    case FailureKind::CodecSetup:
        reason = Text(texts.bjmq);
        break;
    case FailureKind::OutputCreate:
        reason = Text(texts.bncj);
        break;
    case FailureKind::DiskFull:
        reason = Text(texts.cpym);
        break;
    case FailureKind::WriteFailed:
        reason = Text(texts.xrsb);
        break;
    case FailureKind::DecodeFailed:
        reason = Text(texts.jmsb);
        break;
    case FailureKind::EncodeFailed:
        reason = Text(texts.bmsb);
        break;
    case FailureKind::NoPicture:
        reason = Text(texts.wtx);
        break;
    case FailureKind::OutputUnreadable:
        reason = Text(texts.scbk);
        break;
    case FailureKind::OutputMissingStream:
        return Text(texts.scqs).arg(Text(failure.detail));
    case FailureKind::OutputShort:
        return Text(texts.scdd).arg(failure.shortSeconds, 0, 'f', 1);
    }
    if (!failure.detail.empty()) {
        reason += QStringLiteral(" (") + Text(failure.detail) + QLatin1Char(')');
    }
    return reason;
}
