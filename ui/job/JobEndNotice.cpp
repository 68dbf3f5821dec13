// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/JobEndNotice.h"

#include "config/LanguageTexts.h"
#include "ui/common/DisplayText.h"

bool ShouldNotify(const JobEnd& end)
{
    // Strictly longer: a job of exactly 30 seconds gets no notice, and a stopped job never gets
    // one, however long it ran.
    return end.seconds > kNoticeAfterSeconds && !end.windowActive && !end.stopped;
}

std::optional<DesktopNotice> JobEndNotice(const JobEnd& end, const MainWindowTexts& texts)
{
    if (!ShouldNotify(end)) {
        return std::nullopt;
    }
    // The two arg calls fill the lowest markers in turn, converted first, then failed: 12 and 1
    // read as 12 converted, 1 failed.
    return DesktopNotice{Text(texts.name), Text(texts.noticeTitle),
                         Text(texts.noticeCounts).arg(end.converted).arg(end.failed)};
}
