// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A row's preview: the output picture the job would make at a point of the
// file beside the source picture there; under them what the job will do
// with the video and the sound, the file's output size estimated, and the
// checked files' estimate against the output folder's free space. The
// pictures are made on the preview's own thread; moving the slider or
// changing a choice of the panel asks for a new one and never waits for it.

#include <functional>
#include <optional>

#include <QDialog>
#include <QTimer>

#include "config/LanguageTexts.h"
#include "engine/core/JobSettings.h"
#include "engine/preview/PreviewRunner.h"
#include "ui/job/JobSpaceFigures.h"

class QLabel;
class QSlider;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The panel's choices as they are when a picture is asked for; nothing
    // when they cannot be read.
    using CurrentSettings = std::function<std::optional<JobSettings>()>;
    // The space check's figures for the checked rows with these settings.
    using JobSpace = std::function<JobSpaceFigures(const JobSettings&)>;

    PreviewWindow(QWidget* parent, const QString& path, CurrentSettings settings, JobSpace space,
                  const MainWindowTexts& texts);

    // Asks for the picture at the slider's point with the panel's choices
    // (the panel calls it on each change of a choice).
    void AskForPicture();
    // The number of pictures shown so far (for tests).
    int picturesShown() const { return shown_; }

    // Ten steps across the file.
    static constexpr int kSteps = 10;

private:
    void TakeAnswer();

    QString path_;
    CurrentSettings settings_;
    JobSpace space_;
    const MainWindowTexts& texts_;
    QSlider* slider_ = nullptr;
    QLabel* output_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* words_ = nullptr;
    QLabel* sizes_ = nullptr;
    QTimer poll_;
    std::uint64_t asked_ = 0;
    int shown_ = 0;
    PreviewRunner runner_;  // last: its thread stops before the rest goes
};
