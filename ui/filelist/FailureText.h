// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include "config/LanguageTexts.h"
#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/core/FileWarnings.h"
#include "engine/probe/MediaProbe.h"
#include "platform/ShellCalls.h"

// A failed file's reason in the user's language (ReasonWords.h), without
// FFmpeg's words: for the end-of-job message.
QString FailureText(const FileFailure& failure, const MainWindowTexts& texts);

// The reason, then FFmpeg's own last line, cleaned, as a second line when
// there is one: for the failed row's tooltip.
QString FailureToolTip(const FileFailure& failure, const MainWindowTexts& texts);

// What a converted file lost, in the user's language, its parts joined by
// `separator`; empty when it lost nothing.
QString WarningsText(const FileWarnings& warnings, const MainWindowTexts& texts, const QString& separator);

// Which streams a file copied as they were, and on a line of its own which
// it encoded because their copy failed, for its row's tooltip; empty when
// there is neither.
QString CopiedToolTipLine(const CopiedStreams& copied, const MainWindowTexts& texts);

// Why a file cannot be added, in the user's language.
QString RefusalText(const ProbeResult& probe, const MainWindowTexts& texts);

// What the window says when the output folder does not open.
FolderWarningTexts FolderWarnings(const MainWindowTexts& texts);
