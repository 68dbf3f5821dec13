// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A main window over a program folder of its own (the shipped language
// files and a settings file the test writes), with message boxes and
// shell calls recorded instead of shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "ui/mainwindow/MainWindow.h"

struct RecordedMessage {
    QString caption;
    QString text;
    QString details;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes setting.ini; call before OpenWindow.
    void WriteSettings(const std::string& text);
    std::string SettingsFileText() const;
    MainWindow& OpenWindow();

    // Adds rows path0, path1, ... with checked boxes.
    void AddRows(int count);
    // A checked row for the file at `path`, listed with that length and
    // status as an adding would list it.
    void AddFile(const std::string& path, std::int64_t durationMs, const QString& status = QString());
    // The rows' source paths.
    QStringList RowPaths() const;
    void ClickButton(MainControl id);

    QApplication& application_;
    TempDir folder_;
    std::unique_ptr<MainWindow> window_;
    std::vector<RecordedMessage> messages_;
    QStringList opened_;
    QString pickedFolder_;
    QStringList pickerTitles_;

public:
    MainWindowFixture();
};
