#pragma once

#include <QString>

#include "engine/job/FileFailure.h"
#include "LanguageTexts.h"
#include "ShellCalls.h"

// A failed file's reason in the user's language, with FFmpeg's own last
// error line after it when there is one.
QString FailureText(const FileFailure& failure, const MainWindowTexts& texts);

// What the window says when the output folder does not open.
FolderWarningTexts FolderWarnings(const MainWindowTexts& texts);
