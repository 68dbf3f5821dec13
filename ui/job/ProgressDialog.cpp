// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/ProgressDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "controls/FlashLabel.h"
#include "ui/common/DisplayText.h"
#include "ui/common/WindowInputBlock.h"
#include "ui/job/ProgressDialogControls.h"

#include <optional>

namespace {

namespace keys = settingskeys;

// Read afresh on each call, so the value OnClose wrote is the one seen the next time the dialog
// opens.
bool OpenFolderSetting()
{
    return IsFlagOn(ReadSettingText(keys::kDir, keys::kDirOpen, keys::kDirOpenDefault));
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : TemplateDialog(QStringLiteral("Microsoft Sans Serif"), 8, progressdialogcontrols::kSize, parent)
{
    // CustomizeWindowHint replaces the default buttons with the ones listed: a title, the system
    // menu and a close box, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    BuildControls(*this, kProgressDialogControls);
    SetTabOrder(*this, kProgressDialogControls);
    // A job's end may come before the dialog was ever shown.
    OpenFolderBox().setChecked(OpenFolderSetting());

    connect(&StopButton(), &QPushButton::clicked, this, &ProgressDialog::OnStop);
    connect(&WhenDoneBox(), &QComboBox::activated, this, &ProgressDialog::OnWhenDoneChosen);
    // The filter goes on the dialog and on every child BuildControls made, so the keys are caught
    // whichever control has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

FlashLabel& ProgressDialog::FileLine() const
{
    return *control<FlashLabel>(ProgressControl::FileLine);
}

FlashLabel& ProgressDialog::JobLine() const
{
    return *control<FlashLabel>(ProgressControl::JobLine);
}

QLabel& ProgressDialog::FileTimeLeft() const
{
    return *control<QLabel>(ProgressControl::FileTimeLeft);
}

QLabel& ProgressDialog::JobTimeLeft() const
{
    return *control<QLabel>(ProgressControl::JobTimeLeft);
}

QProgressBar& ProgressDialog::FileBar() const
{
    return *control<QProgressBar>(ProgressControl::FileBar);
}

QProgressBar& ProgressDialog::JobBar() const
{
    return *control<QProgressBar>(ProgressControl::JobBar);
}

QCheckBox& ProgressDialog::OpenFolderBox() const
{
    return *control<QCheckBox>(ProgressControl::OpenFolderBox);
}

QPushButton& ProgressDialog::StopButton() const
{
    return *control<QPushButton>(ProgressControl::Stop);
}

QComboBox& ProgressDialog::WhenDoneBox() const
{
    return *control<QComboBox>(ProgressControl::WhenDoneBox);
}

QLabel& ProgressDialog::MaySleepLine() const
{
    return *control<QLabel>(ProgressControl::MaySleepLine);
}

bool ProgressDialog::OpenFolderWhenDone() const
{
    return OpenFolderBox().isChecked();
}

WhenDone ProgressDialog::WhenDoneChoice() const
{
    const int index = WhenDoneBox().currentIndex();
    // An index out of range, such as -1 for an empty box, gives Nothing; 0 through PowerOff map
    // straight onto WhenDone in order.
    return index >= 0 && index <= static_cast<int>(WhenDone::PowerOff) ? static_cast<WhenDone>(index)
                                                                       : WhenDone::Nothing;
}

int ProgressDialog::DoModal()
{
    // Texts and settings are read on every opening, not only when the dialog is made.
    OnInitDialog();
    // Not Qt's modality: it would drop the main window's close requests.
    std::optional<WindowInputBlock> block;
    if (parentWidget() != nullptr) {
        block.emplace(*parentWidget()->window(), *this);
    }
    QEventLoop loop;
    // finished ends the loop; the connection is dropped afterwards, so a later finished cannot
    // reach a loop that is gone.
    const QMetaObject::Connection ended = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // The previous run's result is cleared, so a run that never shows returns 0.
    setResult(0);
    show();
    raise();
    activateWindow();
    // The loop runs only when the dialog actually shows; otherwise DoModal returns at once.
    if (isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    disconnect(ended);
    return result();
}

void ProgressDialog::OnInitDialog()
{
    // An empty name when the language setting is missing.
    const std::string languageFile = ReadSettingText(keys::kLanguage, keys::kLanguageFile, "");
    OpenFolderBox().setChecked(OpenFolderSetting());
    const ProgressDialogTexts texts = ReadProgressDialogTexts(LanguageFilePath(languageFile));
    // A screen reader announces the title as the dialog opens: it says what
    // the dialog is doing.
    setWindowTitle(texts.title.empty() ? Text(texts.name) : Text(texts.title).arg(Text(texts.name)));
    ApplyControlTexts(*this, kProgressDialogControls, texts);
    ApplySpokenTexts(*this, kProgressDialogControls, texts, {});
    QComboBox& whenDone = WhenDoneBox();
    whenDone.clear();
    // In the order of WhenDone.
    for (const std::string* choice :
         {&texts.whenDoneNothing, &texts.whenDoneQuit, &texts.whenDoneSuspend, &texts.whenDonePowerOff}) {
        whenDone.addItem(Text(*choice));
    }
    // With no setting, the word for Nothing is the default; the setting word's WhenDone value is
    // the list index, since the items were added in the same order.
    whenDone.setCurrentIndex(static_cast<int>(WhenDoneFromSettingWord(
        ReadSettingText(keys::kDir, keys::kDirWhenDone, *WhenDoneSettingWord(WhenDone::Nothing)))));
    // The label names the list; the colon is not spoken.
    QString whenDoneName = Text(texts.whenDoneLabel).trimmed();
    // Strips ASCII colons and full-width colons (U+FF1A) from the end, over and over: "When
    // done::" becomes "When done".
    while (whenDoneName.endsWith(QLatin1Char(':')) || whenDoneName.endsWith(QChar(0xFF1A))) {
        whenDoneName.chop(1);
    }
    whenDone.setAccessibleName(whenDoneName);
    // Without maySleep_ the line is empty.
    MaySleepLine().setText(maySleep_ ? Text(texts.maySleep) : QString());
}

void ProgressDialog::OnStop()
{
    // The job's progress keeps coming until the worker has closed the
    // stopped file; then the rows get their results.
    emit stopRequested();
    // done ends DoModal's loop through finished.
    done(QDialog::Accepted);
}

void ProgressDialog::OnClose()
{
    // Only the close path saves the box; Stop alone does not.
    WriteSettingText(keys::kDir, keys::kDirOpen, OpenFolderBox().isChecked() ? "1" : "0");
    OnStop();
}

void ProgressDialog::OnWhenDoneChosen(int index)
{
    // The index itself is not used: the choice is read back through WhenDoneChoice, which falls
    // back to Nothing when out of range.
    static_cast<void>(index);
    // A choice with no setting word writes nothing.
    if (const std::optional<std::string_view> word = WhenDoneSettingWord(WhenDoneChoice())) {
        WriteSettingText(keys::kDir, keys::kDirWhenDone, std::string(*word));
    }
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    // The close box saves the box and asks for the stop; the event is accepted, so the dialog
    // closes.
    OnClose();
    event->accept();
}

void ProgressDialog::showEvent(QShowEvent* event)
{
    TemplateDialog::showEvent(event);
    FileLine().FlashBackground(false);
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is caught too, so these keys are eaten before a shortcut or the dialog's
    // default handling can act: without this, Escape would reject the dialog and Enter would press
    // its default button.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}
