/*
 * Builds the modal progress dialog of a conversion job from dialog-unit placements: two rows of a
 * label, a text line and a 0 to 100 bar, an open-folder check box and a Stop button. DoModal fills
 * in the language texts and the saved open-folder flag before exec. Stop and the close box both
 * emit stopRequested and end the dialog as Accepted; the close path first writes the check box
 * back to the settings. Escape, Return and Enter are swallowed on the dialog and its children, so
 * the keyboard can neither close it nor press Stop.
 */
#include "CAVConvertDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "CLabel.h"
#include "LanguageTexts.h"
#include "ProgressDialogIds.h"
#include "Settings.h"
#include "SettingsKeys.h"

namespace {

using namespace progressdialogids;
namespace keys = settingskeys;


QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// placeControl gives the label the id that the accessors below look up through control<T>().
void AddLabel(TemplateDialog& dialog, int id, QLabel* label, QRect dialogUnits)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dialog.placeControl(id, label, dialogUnits);
}

// Each bar starts empty on a 0 to 100 range and shows no percentage text.
void AddBar(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    auto* bar = new QProgressBar(&dialog);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    dialog.placeControl(id, bar, dialogUnits);
}

} // namespace

CAVConvertDlg::CAVConvertDlg(QWidget* parent)
    : TemplateDialog(QStringLiteral("Microsoft Sans Serif"), 8, QSize(324, 89), parent)
{
    // The title bar has a system menu and a close box but no minimize or maximize button; being
    // modal, the dialog blocks its parent while it is open.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    AddLabel(*this, kFileLabel, new QLabel(this), QRect(19, 5, 44, 8));
    AddLabel(*this, kFileLine, new CLabel(this), QRect(66, 5, 254, 8));
    AddBar(*this, kFileBar, QRect(20, 17, 282, 14));
    AddLabel(*this, kJobLabel, new QLabel(this), QRect(20, 36, 47, 8));
    AddLabel(*this, kJobLine, new CLabel(this), QRect(66, 36, 252, 8));
    AddBar(*this, kJobBar, QRect(21, 47, 281, 14));
    auto* box = new QCheckBox(QStringLiteral("Open directory when finished"), this);
    placeControl(kOpenFolderBox, box, QRect(21, 66, 170, 13));
    auto* stop = new QPushButton(this);
    stop->setAutoDefault(false);
    placeControl(kStop, stop, QRect(253, 65, 50, 19));

    connect(stop, &QPushButton::clicked, this, &CAVConvertDlg::OnStop);
    connect(box, &QCheckBox::clicked, this, &CAVConvertDlg::OnOpenFolderClicked);
    // The filter goes on the dialog and on each child that exists at this point; a widget added
    // later gets none.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

// Each accessor dereferences control<T>(id) unchecked, so it relies on the constructor having
// placed that id with that type.
CLabel& CAVConvertDlg::FileLine() const
{
    return *control<CLabel>(kFileLine);
}

CLabel& CAVConvertDlg::JobLine() const
{
    return *control<CLabel>(kJobLine);
}

QProgressBar& CAVConvertDlg::FileBar() const
{
    return *control<QProgressBar>(kFileBar);
}

QProgressBar& CAVConvertDlg::JobBar() const
{
    return *control<QProgressBar>(kJobBar);
}

QCheckBox& CAVConvertDlg::OpenFolderBox() const
{
    return *control<QCheckBox>(kOpenFolderBox);
}

QPushButton& CAVConvertDlg::StopButton() const
{
    return *control<QPushButton>(kStop);
}

// Texts and the check box are read again on every DoModal, so a changed language file shows on the
// next run; exec blocks until done() is called.
int CAVConvertDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CAVConvertDlg::OnInitDialog()
{
    const std::string languageFile = ReadSettingText(keys::kLanguage, keys::kLanguageFile, "");
    // The check box starts from the saved open-folder flag, or from kDirOpenDefault when none is
    // saved.
    OpenFolderBox().setChecked(IsFlagOn(ReadSettingText(keys::kDir, keys::kDirOpen, keys::kDirOpenDefault)));
    const ProgressDialogTexts texts = ReadProgressDialogTexts(LanguageFilePath(languageFile));
    setWindowTitle(Text(texts.name));
    control<QLabel>(kFileLabel)->setText(Text(texts.dqwj));
    control<QLabel>(kJobLabel)->setText(Text(texts.zgwj));
    StopButton().setText(Text(texts.tz));
    StopButton().setToolTip(Text(texts.tz));
}

void CAVConvertDlg::OnStop()
{
    // The job's progress keeps coming until the worker has closed the
    // stopped file; then the rows get their results.
    emit stopRequested();
    // Accepted on both paths, so the result of DoModal does not tell a stop from a close.
    done(QDialog::Accepted);
}

void CAVConvertDlg::OnClose()
{
    // Only the close path saves the check box; after a Stop click the setting stays as it was,
    // though openFolderToggled has already reported each click.
    WriteSettingText(keys::kDir, keys::kDirOpen, OpenFolderBox().isChecked() ? "1" : "0");
    OnStop();
}

void CAVConvertDlg::OnOpenFolderClicked(bool checked)
{
    emit openFolderToggled(checked);
}

void CAVConvertDlg::closeEvent(QCloseEvent* event)
{
    OnClose();
    // OnClose has already called done(); accepting the event lets the window close.
    event->accept();
}

void CAVConvertDlg::showEvent(QShowEvent* event)
{
    TemplateDialog::showEvent(event);
    // FlashBackground(false) is called on the file line each time the dialog shows.
    FileLine().FlashBackground(false);
}

bool CAVConvertDlg::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is caught as well as KeyPress, so these keys never reach QDialog's own
    // Escape and default-button handling; returning true drops the event.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}
