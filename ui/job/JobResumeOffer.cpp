// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/JobResumeOffer.h"

#include <QStringList>

#include <algorithm>

#include "config/LanguageTexts.h"
#include "engine/job/JobResume.h"
#include "platform/AppLocations.h"
#include "platform/MessageBoxes.h"
#include "ui/common/DisplayText.h"
#include "ui/job/JobSession.h"

void OfferInterruptedJob(QWidget& owner, const MainWindowTexts& texts, JobSession& session)
{
    // No record in the job state folder: there is nothing to offer.
    std::optional<InterruptedJob> interrupted = TakeInterruptedJob(UserJobStateFolder());
    if (!interrupted) {
        return;
    }
    // A record with nothing left to do is dropped without asking.
    if (NothingLeft(*interrupted)) {
        ForgetJob(std::move(*interrupted));
        return;
    }
    const std::vector<RecordedFile>& files = interrupted->record.files;
    // Only Converted counts; a failed file counts in the total but not in the first number: 3
    // converted of 5 files.
    const auto converted = std::count_if(files.begin(), files.end(), [](const RecordedFile& entry) {
        return entry.result.status == FileStatus::Converted;
    });
    const QString question = Text(texts.resumeQuestion).arg(QString::number(converted), QString::number(files.size()));
    // Declining forgets the record, so the job is not offered again at the next start.
    if (!AskQuestion(&owner, question, Text(texts.resumeButton))) {
        ForgetJob(std::move(*interrupted));
        return;
    }
    QStringList paths;
    // Every recorded path is added again, finished ones too, so that their rows can show their
    // results.
    for (const RecordedFile& entry : files) {
        paths << QString::fromStdString(entry.file.inPath);
    }
    // The rows come through the usual adding (the files are probed again).
    session.Resume(std::move(*interrupted), paths);
}
