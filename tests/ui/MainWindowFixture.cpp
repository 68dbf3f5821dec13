// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileSystemCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellCalls.h"
#include "tests/ui/TestApplication.h"
#include "ui/filelist/FileList.h"

// application_ is declared first, so it is set before the temporary folder and the window exist
// and outlives both.
MainWindowFixture::MainWindowFixture() : application_(TestApplication()) {}

// Each test gets a fresh program folder holding copies of the two shipped language files and no
// setting.ini; tests that never call WriteSettings open a window with no language file.
void MainWindowFixture::SetUp()
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(folder_.path()) / "languages");
    for (const char* file : {"english.ini", "chinese.ini"}) {
        fs::copy_file(fs::path(REELSMITH_SOURCE_DIR) / "languages" / file,
                      fs::path(folder_.path()) / "languages" / file);
    }
    OverrideProgramFolder(folder_.path());
    // Message boxes are recorded in messages_ rather than shown, so a test can check the exact
    // caption, text and details.
    SetMessageBoxHandler(
        [this](QWidget*, const QString& caption, const QString& text, MessageIcon, const QString& details) {
            messages_.push_back({caption, text, details});
        });
    // Every target is recorded in opened_ and the failure callback is never called, so opening
    // always looks as if it worked.
    Shell().openInShell = [this](const QString& target, const OpenFailed&) { opened_.push_back(target); };
    // The folder picker returns pickedFolder_, which is empty unless the test sets it, and records
    // each title it was shown with.
    Shell().pickFolder = [this](QWidget*, const QString& title) {
        pickerTitles_.push_back(title);
        return pickedFolder_;
    };
    // The open-file picker returns no files by default; a test that counts Open dialogs replaces
    // this handler.
    Shell().pickOpenFiles = [](QWidget*, const QString&, const QString&) { return QStringList(); };
}

// The window is destroyed first, while the recording handlers are still installed; then every
// replaced call is restored and the program folder override is cleared.
void MainWindowFixture::TearDown()
{
    window_.reset();
    SetMessageBoxHandler({});
    ResetShellCalls();
    ResetFileSystemCalls();
    OverrideProgramFolder("");
}

// The temporary stream truncates and closes at once, so the file is complete before a window that
// is opened next reads it.
void MainWindowFixture::WriteSettings(const std::string& text)
{
    std::ofstream(folder_.file("setting.ini")) << text;
}

// If setting.ini was never written, the stream fails and the result is an empty string;
// EnterAndEscapeLeaveTheWindowOpen relies on that to show nothing was saved.
std::string MainWindowFixture::SettingsFileText() const
{
    std::ifstream file(folder_.file("setting.ini"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Assigning window_ destroys any earlier window, so a reference returned by a previous call must
// not be used afterwards.
MainWindow& MainWindowFixture::OpenWindow()
{
    window_ = std::make_unique<MainWindow>();
    window_->show();
    return *window_;
}

// Names continue from the current row count: with two rows already listed, AddRows(2) adds path2
// and path3, each 1000 ms long.
void MainWindowFixture::AddRows(int count)
{
    for (int i = 0; i < count; ++i) {
        AddFile("path" + std::to_string(window_->Files().RowCount()), 1000);
    }
}

void MainWindowFixture::AddFile(const std::string& path, std::int64_t durationMs, const QString& status)
{
    ListedFile file;
    file.path = QString::fromStdString(path);
    file.durationMs = durationMs;
    file.status = status;
    window_->Files().AppendRow(file);
}

QStringList MainWindowFixture::RowPaths() const
{
    QStringList paths;
    const FileList& files = window_->Files();
    for (int row = 0; row < files.RowCount(); ++row) {
        paths.push_back(files.Path(row));
    }
    return paths;
}

// The ASSERT_NE returns from this function on a missing button, but the calling test keeps
// running.
void MainWindowFixture::ClickButton(MainControl id)
{
    auto* button = window_->control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
