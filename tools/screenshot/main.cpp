// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures for the documentation: the main window with a few rows, every
// button in its normal, hover and pressed look and with the keyboard focus,
// the window after a Tab (the focus on Add), a real conversion: the
// progress dialog while it runs and the list after it (sample clips made by
// the ffmpeg tool), and the everyday ones of EverydayShots.h.
//   screenshot <output folder> [language file]
// Runs on any Qt platform (scripts/screenshot uses offscreen). Uses a shipped
// language file from beside the program (english.ini unless named), with a
// settings file of its own so the user's choices are not touched. Pictures
// in another language than English get its name after theirs
// (main-window-chinese.png); the buttons are saved in English only.

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "controls/CheckListView.h"
#include "controls/FlashLabel.h"
#include "controls/ImageButton.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellCalls.h"
#include "tools/screenshot/EverydayShots.h"
#include "ui/adding/FileAdder.h"
#include "ui/app/Application.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/WindowSize.h"

namespace {

struct SampleRow {
    const char* path;
    const char* format;
    const char* duration;
    const char* size;
    const char* bitRate;
    const char* frameRate;
    bool checked;
};

constexpr SampleRow kRows[] = {
    {"/home/anna/Videos/holiday-2024.avi", "avi", "00:12:41.320", "1920*1080", "8120kbps", "25.00fps", true},
    {"/home/anna/Videos/interview.mov", "mov", "01:02:03.045", "1280*720", "4200kbps", "29.97fps", true},
    {"/home/anna/Videos/drone/lake.mkv", "mkv", "00:03:15.000", "3840*2160", "45012kbps", "60.00fps", false},
    {"/home/anna/Videos/old/tape01.mpg", "mpg", "00:58:00.480", "720*576", "6000kbps", "25.00fps", true},
};

bool CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// A program folder of our own: the shipped language file and a settings
// file choosing it, with a sample output folder.
bool PrepareProgramFolder(const QString& shipped, const QString& folder, const QString& languageFile)
{
    QDir(folder).mkpath(QStringLiteral("languages"));
    const QString language = QStringLiteral("languages/") + languageFile;
    if (!CopyFile(QDir(shipped).filePath(language), QDir(folder).filePath(language))) {
        return false;
    }
    QFile settings(QDir(folder).filePath(QStringLiteral("setting.ini")));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream(&settings) << "[LANGUAGE]\nfile=" << languageFile
                           << "\n[PATH]\nname=/home/anna/Videos/converted\n"
                              "[JOIN]\nsize=6\nframerate=7\nquality=3\n";
    return true;
}

void AddRows(MainWindow& window, const QString& ready)
{
    FileList& files = window.Files();
    for (const SampleRow& sample : kRows) {
        ListedFile file;
        file.path = QString::fromUtf8(sample.path);
        file.texts = {"", sample.format, sample.duration, sample.size, sample.bitRate, sample.frameRate, "100"};
        file.status = ready;
        files.AppendRow(file);
        files.SetChecked(files.RowCount() - 1, sample.checked);
    }
    window.ListControl().selectRow(1);
}

// The size a first start gives on a screen with room, whatever screen this
// platform pretends to have.
void ShowAtFirstStartSize(MainWindow& window)
{
    window.resize(StartWindowSize(QSize(), window.templateSize(), QSize()));
    window.show();
}

bool Save(QWidget& widget, const QString& path)
{
    if (!widget.grab().save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Tabs from the list until `control` has the focus, as a keyboard user would.
bool TabTo(MainWindow& window, const QWidget& control)
{
    if (!QTest::qWaitForWindowActive(&window)) {
        return false;
    }
    window.ListControl().setFocus();
    for (int step = 0; step < 20 && !control.hasFocus(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return control.hasFocus();
}

bool SaveFocusedButton(MainWindow& window, ImageButton& button, int id, const QDir& out)
{
    if (!TabTo(window, button)) {
        QTextStream(stderr) << "Tab does not reach button " << id << "\n";
        return false;
    }
    return Save(button, out.filePath(QStringLiteral("button-%1-focused.png").arg(id)));
}

bool SaveButtonStates(ImageButton& button, int id, const QDir& out)
{
    const QString prefix = out.filePath(QStringLiteral("button-%1-").arg(id));
    bool ok = Save(button, prefix + QStringLiteral("normal.png"));
    const QPointF inside(5, 5);
    QMouseEvent move(QEvent::MouseMove, inside, button.mapToGlobal(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    QTest::qWait(20);
    ok = Save(button, prefix + QStringLiteral("hover.png")) && ok;
    button.setDown(true);
    ok = Save(button, prefix + QStringLiteral("pressed.png")) && ok;
    button.setDown(false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    return ok;
}

// Drops two clips on a fresh window, converts them to 1280*720 and saves the
// progress dialog halfway through the job and the list after it.
bool SaveConversion(const QDir& out, const QString& work, const QString& suffix)
{
    QDir(work).mkpath(QStringLiteral("converted"));
    const QString beach = QDir(work).filePath(QStringLiteral("beach.mp4"));
    const QString city = QDir(work).filePath(QStringLiteral("city.mkv"));
    // Long enough for the time left to show before the second file is far in.
    if (!MakeSampleClip(beach, 30, QStringLiteral("640x360")) || !MakeSampleClip(city, 30, QStringLiteral("480x360"))) {
        QTextStream(stderr) << "cannot make the sample clips with ffmpeg\n";
        return false;
    }
    // Nothing leaves the program: no file manager opens, messages go to stderr.
    Shell().openInShell = [](const QString&, const OpenFailed&) {};
    SetMessageBoxHandler([](QWidget*, const QString&, const QString& text, MessageIcon, const QString&) {
        QTextStream(stderr) << "message: " << text << "\n";
    });

    MainWindow window;
    ShowAtFirstStartSize(window);
    window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QDir(work).filePath("converted"));
    window.OnDropFiles({beach, city});
    window.Adder().WaitUntilDone();
    bool dialogSaved = false;
    bool ok = true;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ProgressDialog& dialog = window.JobDialog();
        if (!dialogSaved && dialog.isVisible() && window.Job().Controller().Snapshot().currentIndex == 1 &&
            dialog.FileLine().text().contains(QStringLiteral("city")) &&
            dialog.JobLine().text().startsWith(QStringLiteral("1 ")) && dialog.FileBar().value() >= 30 &&
            !dialog.JobTimeLeft().text().isEmpty()) {
            dialogSaved = true;
            ok = Save(dialog, out.filePath(QStringLiteral("progress-dialog%1.png").arg(suffix)));
        }
    });
    poll.start();
    window.OnConvert();
    poll.stop();
    // The rows get their results once the job has told its end.
    while (window.Job().Tick().IsActive()) {
        QTest::qWait(20);
    }
    window.ListControl().clearSelection();
    QTest::qWait(50);
    ok = Save(window, out.filePath(QStringLiteral("list-after-job%1.png").arg(suffix))) && ok;
    if (!dialogSaved) {
        QTextStream(stderr) << "the progress dialog was not caught while running\n";
    }
    return ok && dialogSaved;
}

}  // namespace

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    if (argc != 2 && argc != 3) {
        QTextStream(stderr) << "usage: screenshot <output folder> [language file]\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    const QString language = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("english.ini");
    const bool english = language == QStringLiteral("english.ini");
    const QString suffix = english ? QString() : QLatin1Char('-') + QFileInfo(language).completeBaseName();
    QTemporaryDir folder;
    if (!folder.isValid() ||
        !PrepareProgramFolder(QString::fromStdString(GetProgramFolder()), folder.path(), language)) {
        QTextStream(stderr) << "cannot prepare a program folder\n";
        return 1;
    }
    OverrideProgramFolder(folder.path().toStdString());

    MainWindow window;
    AddRows(window, QString::fromStdString(window.Texts().statusReady));
    ShowAtFirstStartSize(window);
    QTest::qWait(50);
    bool ok = Save(window, out.filePath(QStringLiteral("main-window%1.png").arg(suffix)));
    // Each picture button, in the table's order.
    for (const MainControlRow& row : kMainWindowControls) {
        const int id = static_cast<int>(row.id);
        if (row.look && english) {
            ok = SaveButtonStates(*window.control<ImageButton>(id), id, out) && ok;
            ok = SaveFocusedButton(window, *window.control<ImageButton>(id), id, out) && ok;
        }
    }
    // The window as a keyboard user sees it after a Tab: the focus on Add.
    ok = TabTo(window, *window.controlById(MainControl::AddFiles)) &&
         Save(window, out.filePath(QStringLiteral("keyboard-focus%1.png").arg(suffix))) && ok;
    window.ListControl().setFocus();
    ok = SaveConversion(out, folder.path(), suffix) && ok;
    ok = SaveEverydayShots(out, folder.path(), suffix) && ok;
    return ok ? 0 : 1;
}
