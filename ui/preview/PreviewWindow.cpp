// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/preview/PreviewWindow.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

#include "config/PreviewWords.h"
#include "engine/job/PreviewEstimate.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FailureText.h"
#include "ui/filelist/FileName.h"

namespace {

// The largest a picture is shown: two side by side fit a common screen.
constexpr int kShownWidth = 480;
constexpr int kShownHeight = 360;

// Turns an answer's picture into a pixmap; an empty picture gives a null pixmap, which clears the
// label it is set on.
QPixmap PixmapOf(const RgbPicture& picture)
{
    if (picture.empty()) {
        return {};
    }
    // The pixels are read as three bytes per pixel, with rowBytes() as the step from one row to
    // the next.
    const QImage image(picture.pixels.data(), picture.width, picture.height, picture.rowBytes(), QImage::Format_RGB888);
    // A copy: the image only borrows the answer's pixels.
    return QPixmap::fromImage(image.copy());
}

// The timer looks for an answer every 40 ms, about 25 times a second, so a finished picture waits
// at most that long to be shown.
constexpr int kPollMs = 40;

}  // namespace

// Sets up a grid with the captions in row 0 and the pictures in row 1; the slider and both texts
// span both columns below them. It then starts polling and asks for the first picture.
PreviewWindow::PreviewWindow(QWidget* parent, const QString& path, CurrentSettings settings, JobSpace space,
                             const MainWindowTexts& texts)
    : QDialog(parent), path_(path), settings_(std::move(settings)), space_(std::move(space)), texts_(texts)
{
    setWindowTitle(Text(texts.previewTitle).replace(QStringLiteral("%1"), FileNameOf(path)));
    auto* layout = new QGridLayout(this);
    auto* sourceCaption = new QLabel(Text(texts.previewSource), this);
    auto* outputCaption = new QLabel(Text(texts.previewOutput), this);
    source_ = new QLabel(this);
    output_ = new QLabel(this);
    words_ = new QLabel(this);
    words_->setObjectName(QStringLiteral("words"));
    words_->setWordWrap(true);
    sizes_ = new QLabel(this);
    sizes_->setObjectName(QStringLiteral("sizes"));
    sizes_->setWordWrap(true);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, kSteps);
    slider_->setPageStep(1);
    // Starts at 5 of 10 steps, so the first picture comes from the middle of the file.
    slider_->setValue(kSteps / 2);
    slider_->setAccessibleName(Text(texts.previewTitle).replace(QStringLiteral("%1"), FileNameOf(path)));
    layout->addWidget(sourceCaption, 0, 0);
    layout->addWidget(outputCaption, 0, 1);
    layout->addWidget(source_, 1, 0);
    layout->addWidget(output_, 1, 1);
    layout->addWidget(slider_, 2, 0, 1, 2);
    layout->addWidget(words_, 3, 0, 1, 2);
    layout->addWidget(sizes_, 4, 0, 1, 2);
    connect(slider_, &QSlider::valueChanged, this, [this] { AskForPicture(); });
    connect(&poll_, &QTimer::timeout, this, [this] { TakeAnswer(); });
    poll_.start(kPollMs);
    AskForPicture();
}

void PreviewWindow::AskForPicture()
{
    const std::optional<JobSettings> settings = settings_();
    // When the panel's choices cannot be read, nothing is asked, and the last picture and texts
    // stay.
    if (!settings) {
        return;
    }
    // For example, slider value 3 gives 3 / 10 = 0.3 of the way through the file.
    const double fraction = static_cast<double>(slider_->value()) / kSteps;
    asked_ = runner_.Request(PreviewRequest{path_.toStdString(), PreviewPoint{PreviewPoint::Kind::Fraction, fraction},
                                            *settings, kShownWidth, kShownHeight});
}

void PreviewWindow::TakeAnswer()
{
    std::optional<PreviewAnswer> answer = runner_.TakeAnswer();
    if (!answer) {
        return;
    }
    // On failure only the words label changes; the pictures and the space figures keep the last
    // good answer.
    if (answer->failure.kind != FailureKind::None) {
        words_->setText(FailureText(answer->failure, texts_));
        return;
    }
    output_->setPixmap(PixmapOf(answer->output));
    source_->setPixmap(PixmapOf(answer->source));
    const WordLookup words = [this](std::string_view key, std::string_view english) {
        return ReasonText(texts_, key, english);
    };
    const FilePlan& plan = answer->plan;
    // Uses the settings carried by the answer, not the panel's current ones, so the estimates
    // match the pictures shown.
    const std::uint64_t fileBytes = EstimatePreviewOutputBytes(answer->settings, plan);
    words_->setText(Text(DescribePlanAndSize(plan.video, plan.audio, fileBytes, words)));
    const JobSpaceFigures job = space_(answer->settings);
    sizes_->setText(Text(DescribeJobSpace(job.files, job.neededBytes, job.freeBytes, words)));
    // Counts only answers that showed pictures, not failures.
    ++shown_;
}
