// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgressDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "DisplayText.h"
#include "FlashLabel.h"
#include "LanguageTexts.h"
#include "ProgressDialogIds.h"
#include "Settings.h"
#include "SettingsKeys.h"
#include "WindowInputBlock.h"

#include <optional>

namespace {

using namespace progressdialogids;
namespace keys = settingskeys;

// Left-aligns and vertically centres the label, then places it at its rectangle in dialog units.
void AddLabel(TemplateDialog& dialog, int id, QLabel* label, QRect dialogUnits)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dialog.placeControl(id, label, dialogUnits);
}

// The height of the row each time left adds under its bar.
constexpr int kTimeLeftRow = 11;
// The rows under the box: the "When done" choice, and two lines for the
// words said when nothing keeps the computer awake.
constexpr int kWhenDoneRow = 17;
// The bottom rows add 17 + 19 = 36 dialog units below the bottom row of controls.
constexpr int kMaySleepRows = 19;

// At the bar's right end, under it: read after the bar, as its end.
void AddTimeLeft(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    // Right alignment makes the text end at the bar's right end.
    auto* label = new QLabel(&dialog);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dialog.placeControl(id, label, dialogUnits);
}

void AddBar(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    // The range of 0 to 100 takes the worker's percent values directly; the bar draws no text.
    auto* bar = new QProgressBar(&dialog);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    dialog.placeControl(id, bar, dialogUnits);
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : TemplateDialog(QStringLiteral("Microsoft Sans Serif"), 8,
                     QSize(324, 89 + 2 * kTimeLeftRow + kWhenDoneRow + kMaySleepRows), parent)
{
    // Only the title bar, system menu and close box are asked for, so there is no minimize or
    // maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The template's places, with a row for the time left under each bar.
    constexpr int kJobRow = kTimeLeftRow;
    // Rows below the job bar move down by both time-left rows: the box sits at 66 + 22 = 88.
    constexpr int kBottomRow = 2 * kTimeLeftRow;
    AddLabel(*this, kFileLabel, new QLabel(this), QRect(19, 5, 44, 8));
    AddLabel(*this, kFileLine, new FlashLabel(this), QRect(66, 5, 254, 8));
    AddBar(*this, kFileBar, QRect(20, 17, 282, 14));
    AddTimeLeft(*this, kFileTimeLeft, QRect(20, 33, 282, 8));
    AddLabel(*this, kJobLabel, new QLabel(this), QRect(20, 36 + kJobRow, 47, 8));
    AddLabel(*this, kJobLine, new FlashLabel(this), QRect(66, 36 + kJobRow, 252, 8));
    AddBar(*this, kJobBar, QRect(21, 47 + kJobRow, 281, 14));
    AddTimeLeft(*this, kJobTimeLeft, QRect(21, 63 + kJobRow, 281, 8));
    auto* box = new QCheckBox(this);
    placeControl(kOpenFolderBox, box, QRect(21, 66 + kBottomRow, 170, 13));
    // Before Stop, so the keyboard reaches it after the box.
    auto* whenDoneLabel = new QLabel(this);
    AddLabel(*this, kWhenDoneLabel, whenDoneLabel, QRect(21, 92 + kBottomRow, 60, 8));
    auto* whenDone = new QComboBox(this);
    placeControl(kWhenDoneBox, whenDone, QRect(84, 90 + kBottomRow, 120, 13));
    // As the buddy, the list gets the focus from the label's mnemonic.
    whenDoneLabel->setBuddy(whenDone);
    auto* maySleep = new QLabel(this);
    maySleep->setWordWrap(true);
    AddLabel(*this, kMaySleepLine, maySleep, QRect(21, 90 + kBottomRow + kWhenDoneRow, 282, 16));
    auto* stop = new QPushButton(this);
    // Without auto-default, Stop never becomes the default button that Enter would press.
    stop->setAutoDefault(false);
    placeControl(kStop, stop, QRect(253, 65 + kBottomRow, 50, 19));

    connect(stop, &QPushButton::clicked, this, &ProgressDialog::OnStop);
    connect(box, &QCheckBox::clicked, this, &ProgressDialog::OnOpenFolderClicked);
    connect(whenDone, &QComboBox::activated, this, &ProgressDialog::OnWhenDoneChosen);
    // The filter goes on the dialog and on each child that exists at this point, so every control
    // must be created above this loop.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

FlashLabel& ProgressDialog::FileLine() const
{
    return *control<FlashLabel>(kFileLine);
}

FlashLabel& ProgressDialog::JobLine() const
{
    return *control<FlashLabel>(kJobLine);
}

QLabel& ProgressDialog::FileTimeLeft() const
{
    return *control<QLabel>(kFileTimeLeft);
}

QLabel& ProgressDialog::JobTimeLeft() const
{
    return *control<QLabel>(kJobTimeLeft);
}

QProgressBar& ProgressDialog::FileBar() const
{
    return *control<QProgressBar>(kFileBar);
}

QProgressBar& ProgressDialog::JobBar() const
{
    return *control<QProgressBar>(kJobBar);
}

QCheckBox& ProgressDialog::OpenFolderBox() const
{
    return *control<QCheckBox>(kOpenFolderBox);
}

QPushButton& ProgressDialog::StopButton() const
{
    return *control<QPushButton>(kStop);
}

QComboBox& ProgressDialog::WhenDoneBox() const
{
    return *control<QComboBox>(kWhenDoneBox);
}

QLabel& ProgressDialog::MaySleepLine() const
{
    return *control<QLabel>(kMaySleepLine);
}

WhenDone ProgressDialog::WhenDoneChoice() const
{
    // Relies on the list holding its items in WhenDone order; an index outside that range, such as
    // -1 for no selection, gives Nothing.
    const int index = WhenDoneBox().currentIndex();
    return index >= 0 && index <= static_cast<int>(WhenDone::PowerOff) ? static_cast<WhenDone>(index)
                                                                       : WhenDone::Nothing;
}

int ProgressDialog::DoModal()
{
    // The texts and the box are set before the dialog is shown.
    OnInitDialog();
    // Not Qt's modality: it would drop the main window's close requests.
    std::optional<WindowInputBlock> block;
    if (parentWidget() != nullptr) {
        // The block lives until DoModal returns, and only when there is a parent window.
        block.emplace(*parentWidget()->window(), *this);
    }
    QEventLoop loop;
    const QMetaObject::Connection ended = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // Clearing the result keeps an earlier run's result from being returned.
    setResult(0);
    show();
    raise();
    activateWindow();
    // If showing left the dialog hidden, no loop is run and 0 is returned.
    if (isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    disconnect(ended);
    return result();
}

void ProgressDialog::OnInitDialog()
{
    const std::string languageFile = ReadSettingText(keys::kLanguage, keys::kLanguageFile, "");
    OpenFolderBox().setChecked(IsFlagOn(ReadSettingText(keys::kDir, keys::kDirOpen, keys::kDirOpenDefault)));
    const ProgressDialogTexts texts = ReadProgressDialogTexts(LanguageFilePath(languageFile));
    // A screen reader announces the title as the dialog opens: it says what
    // the dialog is doing.
    setWindowTitle(texts.title.empty() ? Text(texts.name) : Text(texts.title).arg(Text(texts.name)));
    control<QLabel>(kFileLabel)->setText(Text(texts.currentFileLabel));
    control<QLabel>(kJobLabel)->setText(Text(texts.allFilesLabel));
    // The caption's mnemonic (Alt+S) stops the job; Esc never does.
    StopButton().setText(Text(texts.stopCaption));
    StopButton().setToolTip(Text(texts.stop));
    StopButton().setAccessibleName(Text(texts.stop));
    StopButton().setAccessibleDescription(Text(texts.describeStop));
    OpenFolderBox().setText(Text(texts.openFolderWhenDone));
    control<QLabel>(kWhenDoneLabel)->setText(Text(texts.whenDoneLabel));
    QComboBox& whenDone = WhenDoneBox();
    whenDone.clear();
    // In the order of WhenDone.
    for (const std::string* choice :
         {&texts.whenDoneNothing, &texts.whenDoneQuit, &texts.whenDoneSuspend, &texts.whenDonePowerOff}) {
        whenDone.addItem(Text(*choice));
    }
    // The stored word is read with Nothing's word as the default, so that word must exist.
    whenDone.setCurrentIndex(static_cast<int>(WhenDoneFromSettingWord(
        ReadSettingText(keys::kDir, keys::kDirWhenDone, *WhenDoneSettingWord(WhenDone::Nothing)))));
    // The label names the list; the colon is not spoken.
    QString whenDoneName = Text(texts.whenDoneLabel).trimmed();
    // Strips ASCII and full-width colons from the end, so "When done::" becomes "When done".
    while (whenDoneName.endsWith(QLatin1Char(':')) || whenDoneName.endsWith(QChar(0xFF1A))) {
        whenDoneName.chop(1);
    }
    whenDone.setAccessibleName(whenDoneName);
    whenDone.setAccessibleDescription(Text(texts.describeWhenDone));
    // The line stays empty unless maySleep_ is set.
    MaySleepLine().setText(maySleep_ ? Text(texts.maySleep) : QString());
    FileBar().setAccessibleName(Text(texts.nameFileBar));
    FileBar().setAccessibleDescription(Text(texts.describeFileBar));
    JobBar().setAccessibleName(Text(texts.nameJobBar));
    JobBar().setAccessibleDescription(Text(texts.describeJobBar));
}

void ProgressDialog::OnStop()
{
    // The job's progress keeps coming until the worker has closed the
    // stopped file; then the rows get their results.
    emit stopRequested();
    // Ending with Accepted emits finished, which quits DoModal's loop.
    done(QDialog::Accepted);
}

void ProgressDialog::OnClose()
{
    // The box is saved before stopping, so both the close box and a job's end emit stopRequested.
    WriteSettingText(keys::kDir, keys::kDirOpen, OpenFolderBox().isChecked() ? "1" : "0");
    OnStop();
}

void ProgressDialog::OnWhenDoneChosen(int index)
{
    static_cast<void>(index);
    // The choice is read back from the list, and a word is written only when one exists for it.
    if (const std::optional<std::string_view> word = WhenDoneSettingWord(WhenDoneChoice())) {
        WriteSettingText(keys::kDir, keys::kDirWhenDone, std::string(*word));
    }
}

void ProgressDialog::OnOpenFolderClicked(bool checked)
{
    emit openFolderToggled(checked);
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    OnClose();
    // The close is always accepted, after OnClose has run.
    event->accept();
}

void ProgressDialog::showEvent(QShowEvent* event)
{
    TemplateDialog::showEvent(event);
    // Clears the file line's flash each time the dialog is shown.
    FileLine().FlashBackground(false);
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is caught too, so Escape and Enter reach no shortcut either; mnemonics are
    // not affected.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}
