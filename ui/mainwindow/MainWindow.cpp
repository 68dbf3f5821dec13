// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "controls/CheckListView.h"
#include "controls/ImageButton.h"
#include "controls/LinkLabel.h"
#include "platform/BitmapResources.h"
#include "platform/MessageBoxes.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAdder.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobResumeOffer.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/KeyboardAccess.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/PanelFit.h"
#include "ui/mainwindow/WindowSize.h"
#include "ui/preview/PreviewWindow.h"

namespace {

// The window's background, set in OnInitDialog, and the file list's base colour.
constexpr QRgb kDialogColour = qRgb(187, 222, 251);
constexpr QRgb kListColour = qRgb(241, 250, 233);

}  // namespace

// panel_ keeps a reference to texts_, which stay empty until LoadMainWindowTexts reads them.
MainWindow::MainWindow(QWidget* parent)
    : TemplateDialog(QStringLiteral("MS Shell Dlg"), 9, QSize(388, 267), parent), panel_(*this, texts_)
{
    setWindowTitle(QStringLiteral("Reelsmith  "));
    setWindowIcon(LoadIconResource(266));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    BuildControls(*this, kMainWindowControls);
    // Made after BuildControls, since it wraps the list control that call creates; the adder and
    // the job session then take references to it in turn.
    files_ = std::make_unique<FileList>(*control<CheckListView>(MainControl::FileList));
    fileAdder_ = std::make_unique<FileAdder>(
        ListWindowParts{*this, *files_, texts_, *control<AddingStatusLine>(MainControl::AddingLine)});
    job_ = std::make_unique<JobSession>(JobWindowParts{*this, *files_, texts_, panel_}, *fileAdder_);
    // An open preview follows the panel's choices.
    panel_.OnChoiceChanged([this] {
        if (preview_) {
            preview_->AskForPicture();
        }
    });

    connect(&Button(MainControl::AddFiles), &QAbstractButton::clicked, this, &MainWindow::OnAddFiles);
    connect(&Button(MainControl::RemoveSelected), &QAbstractButton::clicked, this, &MainWindow::OnRemoveSelected);
    connect(&Button(MainControl::RemoveAll), &QAbstractButton::clicked, this, &MainWindow::OnRemoveAll);
    connect(&Button(MainControl::Convert), &QAbstractButton::clicked, this, &MainWindow::OnConvert);
    connect(&Button(MainControl::Browse), &QAbstractButton::clicked, this, &MainWindow::OnBrowse);
    connect(&Button(MainControl::OpenFolder), &QAbstractButton::clicked, this, &MainWindow::OnOpenFolder);
    // Delete is the window's wherever the focus is, so it never edits a
    // field: a text field claims the key from the shortcut, and the press
    // comes here.
    qApp->installEventFilter(this);
    AddShortcuts();
    SetMainWindowTabOrder(*this);

    // The texts, the panel's fit and the button looks come first; the controls are then anchored
    // and the saved size is applied last.
    OnInitDialog();
    AnchorControls(*this, kMainWindowControls);
    RestoreSize();
    // A session that ends stops the job (if the session manager closes the
    // windows): that is no stop of the user's, the job is resumed next time.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager&) {
            sessionEnding_ = true;
            job_->KeepJobForResume();
        },
        Qt::DirectConnection);
    // Once the window is up: a job a crash interrupted is offered first.
    QTimer::singleShot(0, this, [this] { OfferInterruptedJob(*this, texts_, *job_); });
}

void MainWindow::RestoreSize()
{
    namespace keys = settingskeys;
    // A missing setting reads as 0; StartWindowSize picks a size from the saved one, the
    // template's and the screen's free area, an empty size when there is no screen.
    const QSize saved(ReadSettingInt(keys::kWindow, keys::kWindowWidth, 0),
                      ReadSettingInt(keys::kWindow, keys::kWindowHeight, 0));
    const QSize screenArea = screen() != nullptr ? screen()->availableGeometry().size() : QSize();
    resize(StartWindowSize(saved, templateSize(), screenArea));
}

void MainWindow::SaveSize() const
{
    // A maximised window keeps the size it goes back to.
    const QSize size = isMaximized() ? normalGeometry().size() : this->size();
    WriteSettingInt(settingskeys::kWindow, settingskeys::kWindowWidth, size.width());
    WriteSettingInt(settingskeys::kWindow, settingskeys::kWindowHeight, size.height());
}

MainWindow::~MainWindow() = default;

ProgressDialog& MainWindow::JobDialog() const
{
    return job_->Dialog();
}

CheckListView& MainWindow::ListControl() const
{
    return files_->Control();
}

ImageButton& MainWindow::Button(MainControl id) const
{
    return *control<ImageButton>(id);
}

void MainWindow::OnInitDialog()
{
    languageFile_ = ReadSettingText(settingskeys::kLanguage, settingskeys::kLanguageFile, "");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(kDialogColour));
    setPalette(colours);
    setAutoFillBackground(true);
    // languagePath_ is needed by LoadMainWindowTexts just below.
    languagePath_ = LanguageFilePath(languageFile_);
    ConnectRowPreview();
    LoadMainWindowTexts();
    LoadButtonPictures();
    QPalette listColours = ListControl().palette();
    listColours.setColor(QPalette::Base, QColor(kListColour));
    ListControl().setPalette(listColours);
    // After the texts, since it is given the language's word for the same folder as the source.
    panel_.FillAndRestore(Text(texts_.sameAsSource));
    FitPanelToTexts(*this);
}

void MainWindow::ConnectRowPreview()
{
    CheckListView& list = ListControl();
    connect(&list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnPreviewRow(row); });
    // Enter on the list previews its current row; elsewhere Enter keeps
    // its own meaning.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), &list);
        // A widget shortcut fires only while the list has the focus, so Enter elsewhere keeps its
        // meaning; one shortcut each for Return and the keypad's Enter.
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this] { OnPreviewRow(ListControl().currentRow()); });
    }
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A click below the last row gives -1, and then no menu shows.
        const int row = ListControl().rowAt(at.y());
        if (row < 0) {
            return;
        }
        QMenu menu(this);
        // The row is captured when the menu opens, so the action previews the row that was
        // clicked.
        menu.addAction(Text(texts_.previewMenu), this, [this, row] { OnPreviewRow(row); });
        menu.exec(ListControl().viewport()->mapToGlobal(at));
    });
}

void MainWindow::OnPreviewRow(int row)
{
    const QString path = files_->Path(row);
    // A row with no path opens no preview.
    if (path.isEmpty()) {
        return;
    }
    if (preview_) {
        // Only one preview at a time: an open one is closed before the next is made.
        preview_->close();
    }
    // The callbacks read the panel's choices and the space figures each time they are called, so
    // the preview follows later changes.
    preview_ = new PreviewWindow(
        this, path, [this] { return ParsePanelTexts(panel_.ChoiceTexts()); },
        [this](const JobSettings& settings) { return Job().SpaceFigures(settings); }, texts_);
    // The window deletes itself when closed.
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->show();
}

void MainWindow::LoadMainWindowTexts()
{
    // Read first: every step below uses these texts.
    texts_ = ReadMainWindowTexts(languagePath_);
    ApplyControlTexts(*this, kMainWindowControls, texts_);
    auto* link = control<LinkLabel>(MainControl::HelpLink);
    QFont linkFont = DialogFont(QStringLiteral("Microsoft Sans Serif"), 10);
    linkFont.setUnderline(true);
    link->setFont(linkFont);
    link->SetURL(Text(texts_.url));
    // A text longer than the template's wraps onto a second line rather than
    // being cut; there is room above the first button.
    link->setWordWrap(true);
    // The link grows to the height its wrapped text needs, but never shrinks below its template
    // height.
    link->resize(link->width(), std::max(link->height(), link->heightForWidth(link->width())));
    files_->ShowTexts(texts_);
    setWindowTitle(Text(texts_.name) + QLatin1Char(' ') + Text(texts_.version));
    link->SetFailureTexts(Text(texts_.linkHasNoAddress), Text(texts_.linkDoesNotOpen));
    qtTranslation_.Use(Text(texts_.locale));
    // Last, since the spoken texts come after the labels have their texts.
    ApplyMainWindowSpokenTexts(*this, texts_);
}

void MainWindow::AddShortcuts()
{
    for (const WindowShortcut& shortcut : MainWindowShortcuts()) {
        // Each action maps to one slot; every key sequence gets its own QShortcut, so Start has
        // two.
        void (MainWindow::*slot)() = nullptr;
        switch (shortcut.action) {
        case WindowAction::AddFiles:
            slot = &MainWindow::OnAddFiles;
            break;
        case WindowAction::RemoveSelected:
            slot = &MainWindow::OnRemoveSelected;
            break;
        case WindowAction::SelectAllRows:
            slot = &MainWindow::OnSelectAllRows;
            break;
        case WindowAction::Start:
            slot = &MainWindow::OnConvert;
            break;
        case WindowAction::Help:
            slot = &MainWindow::OnHelp;
            break;
        case WindowAction::CancelAdding:
            slot = &MainWindow::OnCancelAdding;
            break;
        }
        for (const QKeySequence& keys : shortcut.keys) {
            connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
        }
    }
}

void MainWindow::LoadButtonPictures()
{
    Button(MainControl::Convert).setEnabled(true);
    ApplyButtonLooks(*this, kMainWindowControls);
}

// Empty, so Enter does not close the window.
void MainWindow::accept() {}

// Empty, so Esc does not close the window; it is left to the CancelAdding shortcut, and closing
// goes through closeEvent.
void MainWindow::reject() {}

void MainWindow::OnRemoveSelected()
{
    // The focus goes back to the list only when rows were removed.
    if (files_->RemoveSelectedRows()) {
        ListControl().setFocus();
    }
}

void MainWindow::OnRemoveAll()
{
    files_->RemoveAllRows();
}

void MainWindow::OnSelectAllRows()
{
    files_->SelectAllRows();
    ListControl().setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::OnHelp()
{
    control<LinkLabel>(MainControl::HelpLink)->FollowLink();
}

void MainWindow::OnCancelAdding()
{
    // Esc does something only while files are being added.
    if (fileAdder_->IsAdding()) {
        fileAdder_->CancelAndTell();
    }
}

void MainWindow::OnBrowse()
{
    panel_.ChooseFolder();
}

void MainWindow::OnOpenFolder()
{
    panel_.OpenFolder();
}

void MainWindow::OnAddFiles()
{
    fileAdder_->AddThroughDialog();
}

void MainWindow::OnDropFiles(const QStringList& paths)
{
    fileAdder_->AddDropped(paths);
}

void MainWindow::OnConvert()
{
    // The job takes the rows there are once adding has ended or been
    // cancelled; a second click while waiting does nothing.
    job_->Convert();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in any widget of this window, text fields included, removes the selected rows and is
    // consumed, so it never reaches the widget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Other windows, such as the preview or a message box, keep their own Delete.
        if (widget != nullptr && widget->window() == this) {
            OnRemoveSelected();
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}

bool MainWindow::IsWindowDragPoint(const QPoint& point) const
{
    // Inside the window and over no child control.
    return rect().contains(point) && childAt(point) == nullptr;
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses that a control passed on (an empty part of the list, say) do
    // not move the window.
    if (event->button() == Qt::LeftButton && IsWindowDragPoint(event->position().toPoint()) &&
        windowHandle() != nullptr) {
        // The window system then moves the window; the press is still passed on below.
        windowHandle()->startSystemMove();
    }
    TemplateDialog::mousePressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A job in work stops only when the user says so; a session that ends
    // has kept it for a resume already.
    ConversionController& job = job_->Controller();
    // The question is asked only when a job runs, no stop is already asked for and the session is
    // not ending.
    if (job.IsActive() && !job.StopRequested() && !sessionEnding_) {
        if (!AskQuestion(this, Text(texts_.stopAndQuit), Text(texts_.stopAndQuitButton))) {
            // Choosing not to stop cancels the close; nothing is saved.
            event->ignore();
            return;
        }
        job_->StopToQuit();
    }
    // Settings are saved and adding is cancelled before the wait, which can last until the job
    // ends.
    panel_.Save();
    SaveSize();
    fileAdder_->Cancel();
    // A job that is still running must end before the program does: the
    // file in work still gets its trailer.
    job_->Controller().Wait();
    event->accept();
    // done(0) closes the window, since accept and reject do nothing.
    done(0);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are left out; the drop is still accepted, and AddDropped
        // may get an empty list.
        if (url.isLocalFile()) {
            paths.push_back(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}
