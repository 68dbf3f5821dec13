// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/ui/MainWindowFixture.h"
#include "ui/filelist/FileRows.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/CheckListView.h"
#include "platform/FileSystemCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellCalls.h"
#include "tests/ui/TestApplication.h"

MainWindowFixture::MainWindowFixture() : application_(TestApplication()) {}

void MainWindowFixture::SetUp()
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(folder_.path()) / "languages");
    for (const char* file : {"english.ini", "chinese.ini"}) {
        fs::copy_file(fs::path(REELSMITH_SOURCE_DIR) / "languages" / file,
                      fs::path(folder_.path()) / "languages" / file);
    }
    OverrideProgramFolder(folder_.path());
    SetMessageBoxHandler(
        [this](QWidget*, const QString& caption, const QString& text, MessageIcon, const QString& details) {
            messages_.push_back({caption, text, details});
        });
    Shell().openInShell = [this](const QString& target, const OpenFailed&) { opened_.push_back(target); };
    Shell().pickFolder = [this](QWidget*, const QString& title) {
        pickerTitles_.push_back(title);
        return pickedFolder_;
    };
    Shell().pickOpenFiles = [](QWidget*, const QString&, const QString&) { return QStringList(); };
}

void MainWindowFixture::TearDown()
{
    window_.reset();
    SetMessageBoxHandler({});
    ResetShellCalls();
    ResetFileSystemCalls();
    OverrideProgramFolder("");
}

void MainWindowFixture::WriteSettings(const std::string& text)
{
    std::ofstream(folder_.file("setting.ini")) << text;
}

std::string MainWindowFixture::SettingsFileText() const
{
    std::ifstream file(folder_.file("setting.ini"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

MainWindow& MainWindowFixture::OpenWindow()
{
    window_ = std::make_unique<MainWindow>();
    window_->show();
    return *window_;
}

void MainWindowFixture::AddRows(int count)
{
    CheckListView& list = window_->FileList();
    for (int i = 0; i < count; ++i) {
        const int row = list.rowCount();
        list.InsertItem(row, QStringLiteral("path%1").arg(row));
        SetRowSource(list, row, QStringLiteral("path%1").arg(row), 1000);
        list.SetCheck(row, true);
    }
}

QStringList MainWindowFixture::RowPaths() const
{
    QStringList paths;
    const CheckListView& list = window_->FileList();
    for (int row = 0; row < list.rowCount(); ++row) {
        paths.push_back(RowSourcePath(list, row));
    }
    return paths;
}

void MainWindowFixture::ClickButton(MainControl id)
{
    auto* button = window_->control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
