/*
 * Builds the main window from its template and ties it to three helpers: a FileAdder for chosen
 * and dropped files, a JobStarter that converts the checked list through the progress dialog, and
 * panel_ for the output folder. The progress dialog is made in the initializer list before
 * JobStarter receives a reference to it. The dialog's open-folder toggles are written into
 * openFolderWhenDone_, a field that JobStarter also receives. OnInitDialog reads the language and
 * settings, sets up columns, texts and button pictures, and then restores the panel. Closing saves
 * the panel, cancels adding and waits for a running job.
 */
#include "CVireoConverterDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "BitmapResources.h"
#include "CAVConvertDlg.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "CHyperLink.h"
#include "FileAdder.h"
#include "JobStarter.h"
#include "LanguageKeys.h"
#include "MainWindowIds.h"
#include "MainWindowTemplate.h"
#include "Settings.h"
#include "SettingsKeys.h"

namespace {

using namespace mainwindowids;

// Backgrounds of the window and of the list, applied through palettes in OnInitDialog.
constexpr QRgb kDialogColour = qRgb(187, 222, 251);
constexpr QRgb kListColour = qRgb(241, 250, 233);

struct Column {
    int width;
};
// Starting pixel widths of the eight columns, in the order of the header titles; the last one,
// profile, starts at width 0.
constexpr Column kColumns[] = {{155}, {60}, {90}, {75}, {70}, {65}, {40}, {0}};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CVireoConverterDlg::CVireoConverterDlg(QWidget* parent)
    : TemplateDialog(QStringLiteral("MS Shell Dlg"), 9, QSize(388, 267), parent),
      panel_(*this),
      progressDialog_(std::make_unique<CAVConvertDlg>(this))
{
    setWindowTitle(QStringLiteral("Reelsmith  "));
    setWindowIcon(LoadIconResource(266));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Drops are allowed on the whole window; dragEnterEvent then accepts only URL drags.
    setAcceptDrops(true);
    // The template must be built first: Button, FileList and every control<T>() lookup below
    // depend on the ids it places.
    BuildMainWindowTemplate(*this);
    jobStarter_ = std::make_unique<JobStarter>(
        JobWindowParts{*this, FileList(), texts_, panel_, openFolderWhenDone_}, *progressDialog_);
    connect(progressDialog_.get(), &CAVConvertDlg::openFolderToggled, this,
            [this](bool open) { openFolderWhenDone_ = open; });
    fileAdder_ = std::make_unique<FileAdder>(*this);

    connect(&Button(kAddFiles), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnAddFiles);
    connect(&Button(kRemoveSelected), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnRemoveSelected);
    connect(&Button(kRemoveAll), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnRemoveAll);
    connect(&Button(kConvert), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnConvert);
    connect(&Button(kBrowse), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnBrowse);
    connect(&Button(kOpenFolder), &QAbstractButton::clicked, this, &CVireoConverterDlg::OnOpenFolder);
    // Delete is the window's wherever the focus is, so it never edits a field.
    qApp->installEventFilter(this);

    OnInitDialog();
}

CVireoConverterDlg::~CVireoConverterDlg() = default;

CCheckListCtrl& CVireoConverterDlg::FileList() const
{
    return *control<CCheckListCtrl>(kFileList);
}

CControlButton& CVireoConverterDlg::Button(int id) const
{
    return *control<CControlButton>(id);
}

void CVireoConverterDlg::OnInitDialog()
{
    // An empty name is used when no language has been set.
    languageFile_ = ReadSettingText(settingskeys::kLanguage, settingskeys::kLanguageFile, "");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(kDialogColour));
    setPalette(colours);
    setAutoFillBackground(true);
    openFolderWhenDone_ = IsFlagOn(ReadSettingText(settingskeys::kDir, settingskeys::kDirOpen,
                                                   settingskeys::kDirOpenDefault));
    languagePath_ = LanguageFilePath(languageFile_);
    // The same-as-source text is read here but handed to panel_ only at the end, once the list,
    // texts and pictures are set up.
    const QString sameAsSource =
        Text(ReadLanguageText(languagePath_, languagekeys::kJiemian, languagekeys::kYwjyy));
    SetUpFileList();
    LoadMainWindowTexts();
    LoadButtonPictures();
    QPalette listColours = FileList().palette();
    listColours.setColor(QPalette::Base, QColor(kListColour));
    FileList().setPalette(listColours);
    panel_.FillAndRestore(sameAsSource);
}

void CVireoConverterDlg::SetUpFileList()
{
    CCheckListCtrl& list = FileList();
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setShowGrid(true);
    // The column count comes from kColumns, and LoadMainWindowTexts titles exactly as many: eight.
    list.setColumnCount(static_cast<int>(std::size(kColumns)));
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A minimum section size of 0 lets the profile column keep its width of 0; with no stretch,
    // every width stays as given.
    list.horizontalHeader()->setMinimumSectionSize(0);
    list.horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        list.setHorizontalHeaderItem(column, new QTableWidgetItem());
        list.setColumnWidth(column, kColumns[column].width);
    }
    // Each row is the font's line height plus 4 pixels, so a font height of 15 gives rows 19
    // pixels high.
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
    list.InitHeaderCheck();
}

void CVireoConverterDlg::LoadMainWindowTexts()
{
    texts_ = ReadMainWindowTexts(languagePath_);
    auto* link = control<CHyperLink>(kHelpLink);
    link->setText(Text(texts_.zysybrj));
    // The link gets its own underlined font, Microsoft Sans Serif at size 10, not the window's MS
    // Shell Dlg at 9.
    QFont linkFont = DialogFont(QStringLiteral("Microsoft Sans Serif"), 10);
    linkFont.setUnderline(true);
    link->setFont(linkFont);
    link->SetURL(Text(texts_.url));
    // A text longer than the template's wraps onto a second line rather than
    // being cut; there is room above the first button.
    link->setWordWrap(true);
    // The height grows to what the wrapped text needs at the current width and never drops below
    // the template's height.
    link->resize(link->width(), std::max(link->height(), link->heightForWidth(link->width())));

    // Two titles are fixed English text and the rest come from the language file, in the same
    // order as kColumns.
    const QString titles[] = {Text(texts_.ywj), Text(texts_.spgs), Text(texts_.spcd),
                              Text(texts_.spdx), QStringLiteral("Video Quality"), Text(texts_.zl),
                              Text(texts_.zt), QStringLiteral("profile")};
    for (int column = 0; column < static_cast<int>(std::size(titles)); ++column) {
        FileList().horizontalHeaderItem(column)->setText(titles[column]);
    }
    setWindowTitle(Text(texts_.name) + QLatin1Char(' ') + Text(texts_.version));
    ApplyToolTips();
}

void CVireoConverterDlg::ApplyToolTips()
{
    Button(kAddFiles).setToolTip(Text(texts_.tjspwj));
    Button(kRemoveSelected).setToolTip(Text(texts_.sc));
    // The Remove All tooltip and the list's tooltip are fixed English, whatever the language file
    // says.
    Button(kRemoveAll).setToolTip(QStringLiteral("Remove All Files"));
    Button(kConvert).setToolTip(Text(texts_.hbcygwj));
    FileList().setToolTip(QStringLiteral("Drag and Drop Files Here"));
}

void CVireoConverterDlg::LoadButtonPictures()
{
    // The ids are the pairs LookOfButton lists as hover and normal for each button, with the
    // second id passed twice.
    Button(kAddFiles).LoadStateBitmaps(336, 178, 178);
    Button(kRemoveSelected).LoadStateBitmaps(340, 331, 331);
    Button(kRemoveAll).LoadStateBitmaps(341, 214, 214);
    Button(kConvert).setEnabled(true);
    Button(kConvert).LoadStateBitmaps(338, 295, 295);
    Button(kBrowse).LoadStateBitmaps(337, 335, 335);
    Button(kOpenFolder).LoadStateBitmaps(339, 268, 268);
    // Each button repaints so that its newly loaded pictures show at once.
    for (int id : {kAddFiles, kRemoveSelected, kRemoveAll, kConvert, kBrowse, kOpenFolder}) {
        Button(id).update();
    }
}

// These empty overrides keep QDialog's accept and reject from ending the window; it ends through
// closeEvent, which calls done(0).
void CVireoConverterDlg::accept() {}

void CVireoConverterDlg::reject() {}

void CVireoConverterDlg::OnRemoveSelected()
{
    CCheckListCtrl& list = FileList();
    // Only the first selected row is removed, even when several rows are selected; with no
    // selection, nothing happens.
    const int row = list.FirstSelectedRow();
    if (row < 0) {
        return;
    }
    list.DeleteItem(row);
    list.viewport()->update();
    // An emptied list gets no new selection and no focus change.
    if (list.rowCount() == 0) {
        return;
    }
    // The row that moved into the gap is selected, or the new last row if the last one was
    // removed: removing row 3 of 4 leaves three rows and selects row 2.
    const int next = std::min(row, list.rowCount() - 1);
    list.clearSelection();
    list.setCurrentCell(next, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.setFocus();
}

void CVireoConverterDlg::OnRemoveAll()
{
    FileList().DeleteAllItems();
}

void CVireoConverterDlg::OnBrowse()
{
    panel_.ChooseFolder();
}

void CVireoConverterDlg::OnOpenFolder()
{
    panel_.OpenFolder();
}

void CVireoConverterDlg::OnAddFiles()
{
    fileAdder_->AddThroughDialog();
}

void CVireoConverterDlg::OnDropFiles(const QStringList& paths)
{
    fileAdder_->AddDropped(paths);
}

void CVireoConverterDlg::OnConvert()
{
    // The job takes the rows there are once adding has ended or been
    // cancelled; the window stays live meanwhile. A second click while
    // waiting does nothing.
    if (fileAdder_->IsAdding() && (!fileAdder_->WaitUntilDone() || !isVisible())) {
        // If WaitUntilDone returns false, or the window was hidden during the wait, the click ends
        // without starting a job.
        return;
    }
    jobStarter_->Convert();
}

bool CVireoConverterDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the whole application and so sees every key press; only widgets whose
    // top-level window is this one are taken, so Delete in the progress dialog or any other window
    // passes through.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this) {
            OnRemoveSelected();
            return true;
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}

bool CVireoConverterDlg::IsWindowDragPoint(const QPoint& point) const
{
    // A point counts as a drag point only when it lies inside the window with no child widget
    // under it, that is, on bare background.
    return rect().contains(point) && childAt(point) == nullptr;
}

void CVireoConverterDlg::mousePressEvent(QMouseEvent* event)
{
    // Presses that a control passed on (an empty part of the list, say) do
    // not move the window.
    if (event->button() == Qt::LeftButton && IsWindowDragPoint(event->position().toPoint()) &&
        windowHandle() != nullptr) {
        // startSystemMove hands the move to the window system, and the press still goes on to the
        // base class.
        windowHandle()->startSystemMove();
    }
    TemplateDialog::mousePressEvent(event);
}

void CVireoConverterDlg::closeEvent(QCloseEvent* event)
{
    // The panel is saved first, then adding is cancelled, and only then does the window wait for a
    // running job.
    panel_.Save();
    fileAdder_->Cancel();
    // A job that is still running must end before the program does: the
    // file in work still gets its trailer.
    jobStarter_->Controller().Wait();
    event->accept();
    // done(0) ends the exec that CVireoConverterApp::InitInstance started.
    done(0);
}

void CVireoConverterDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without URLs are not accepted, so they cannot be dropped here.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CVireoConverterDlg::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Non-local URLs are skipped without notice; the drop is still accepted, and an empty list
    // still goes to OnDropFiles.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths.push_back(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}
