// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window: the file list, the buttons that fill and empty it, the
// output parameter panel and the Convert command. Laid out from its control
// table (MainWindowControls.h) in dialog units; it may grow, never shrink
// below that layout.
//
// Adding files, the job start and its progress live in their own files and
// reach the window through the slots below.

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include "config/LanguageTexts.h"
#include "ui/mainwindow/OutputPanel.h"

#include <QPointer>
#include "platform/TemplateDialog.h"
#include "ui/app/QtTranslation.h"

class CheckListView;
class FileAdder;
class FileList;
class ImageButton;
class JobSession;
class ProgressDialog;
class PreviewWindow;
enum class MainControl;

class MainWindow : public TemplateDialog {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    FileList& Files() const { return *files_; }
    // The list's widget, for focus, keyboard and geometry.
    CheckListView& ListControl() const;
    OutputPanel& Panel() { return panel_; }
    const MainWindowTexts& Texts() const { return texts_; }
    ProgressDialog& JobDialog() const;
    JobSession& Job() const { return *job_; }
    FileAdder& Adder() const { return *fileAdder_; }

    // A left press here moves the window: a free point of the client area,
    // or a static text or group box, which take no clicks.
    bool IsWindowDragPoint(const QPoint& point) const;

    // Enter and Esc reach these; the window never closes through them
    // (Esc cancels an adding: KeyboardAccess.h).
    void accept() override;
    void reject() override;

public slots:
    void OnAddFiles();
    void OnDropFiles(const QStringList& paths);
    void OnConvert();
    void OnRemoveSelected();
    void OnRemoveAll();
    void OnBrowse();
    void OnOpenFolder();
    void OnSelectAllRows();
    void OnHelp();
    void OnCancelAdding();
    // Opens the preview of a row (double-click, the list's menu), replacing
    // one that is open.
    void OnPreviewRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnInitDialog();
    // Double-click, Enter and the context menu on a row open its preview.
    void ConnectRowPreview();
    void LoadMainWindowTexts();
    // The size of the last close, else one with room for the list.
    void RestoreSize();
    void SaveSize() const;
    void AddShortcuts();
    void LoadButtonPictures();
    ImageButton& Button(MainControl id) const;

    MainWindowTexts texts_;
    QtTranslation qtTranslation_;
    std::string languageFile_;
    std::string languagePath_;
    bool sessionEnding_ = false;
    OutputPanel panel_;
    // The rows; goes before the list's widget does.
    std::unique_ptr<FileList> files_;
    // The job, its progress dialog and its end.
    std::unique_ptr<JobSession> job_;
    // Last: an adding in progress stops before the rest goes.
    std::unique_ptr<FileAdder> fileAdder_;
    QPointer<PreviewWindow> preview_;
};
