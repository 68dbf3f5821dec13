#pragma once

#include <QString>

#include "FileFailure.h"
#include "LanguageTexts.h"

// A failed file's reason in the user's language, with FFmpeg's own last
// error line after it when there is one.
QString FailureText(const FileFailure& failure, const MainWindowTexts& texts);
