// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/screenshot/EverydayShots.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QToolTip>
#include <QTreeView>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "controls/CheckListView.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellCalls.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/filelist/ListColumn.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressTick.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/preview/PreviewWindow.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// The status cell's column, used to place the row tooltips.
constexpr int kStatusColumn = ColumnIndex(ListColumn::Status);

// Writes PNG whatever the suffix. On failure it prints a message to stderr and returns false,
// letting the other shots go on.
bool SavePicture(const QPixmap& picture, const QString& path)
{
    if (!picture.save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Sets an environment variable until the scope ends.
class ScopedVariable {
public:
    // Stores the earlier value, if there is one, before overwriting it, so the destructor can put
    // it back. A variable that was unset is unset again.
    ScopedVariable(const char* name, const QString& value) : name_(name)
    {
        if (const char* before = std::getenv(name)) {
            // The value is copied because the pointer getenv returns may stop being valid once the
            // variable changes.
            before_ = before;
        }
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable()
    {
        if (before_) {
            qputenv(name_, QByteArray::fromStdString(*before_));
        } else {
            qunsetenv(name_);
        }
    }
    // Copying is deleted so that two destructors never restore the same variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> before_;
};

QString SettingsPath()
{
    return QString::fromStdString(GetProgramFolder() + "/setting.ini");
}

// A missing or unreadable file gives an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be opened is silently left as it was.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

// A first start of Anna's: no folder kept, no list position kept, the
// window at the smallest size it takes.
bool SaveFirstStart(const QDir& out, const QString& suffix)
{
    const QByteArray settings = ReadAll(SettingsPath());
    // Keeps only the text after the first "file=" up to the end of its line. With no such key the
    // language is empty.
    const QString language = QString::fromUtf8(settings).section(QStringLiteral("file="), 1).section('\n', 0, 0);
    // The window starts from settings that hold the language alone. The original bytes are written
    // back below.
    WriteAll(SettingsPath(), "[LANGUAGE]\nfile=" + language.toUtf8() + "\n");
    // HOME and XDG_CONFIG_HOME point at a fixed home folder, so nothing kept under the real user's
    // folders affects the shot.
    const ScopedVariable home("HOME", QStringLiteral("/home/anna"));
    const ScopedVariable config("XDG_CONFIG_HOME", QStringLiteral("/home/anna/.config"));
    bool ok = false;
    {
        MainWindow window;
        window.resize(window.templateSize());
        window.show();
        // Lets the event loop lay out and paint the window before it is grabbed.
        QTest::qWait(50);
        ok = SavePicture(window.grab(), out.filePath(QStringLiteral("first-start%1.png").arg(suffix)));
    }
    // Restores the original bytes. If the file was missing, ReadAll gave an empty array, so an
    // empty file is left.
    WriteAll(SettingsPath(), settings);
    return ok;
}

ProbeResult Probed(ProbeOutcome outcome, int error)
{
    ProbeResult result;
    result.outcome = outcome;
    result.error = error;
    result.facts.width = 1280;
    result.facts.height = 720;
    result.facts.durationUs = 61'000'000;
    result.facts.frameRateNum = 25;
    result.facts.frameRateDen = 1;
    result.facts.videoBitRate = 2'400'000;
    return result;
}

// The probe's answers are staged, so that one picture shows the kinds of
// reason; the words are the program's own.
bool SaveRefusedMessage(const QDir& out, const QString& suffix)
{
    const QString folder = QStringLiteral("/home/anna/Videos/trip/");
    const QStringList names = {"beach.mp4",  "boat-cut.mp4", "harbour.mp4", "notes.mp4",
                               "market.mov", "song.m4a",     "sunset.mkv",  "moved-away.mp4"};
    QStringList paths;
    for (const QString& name : names) {
        paths.push_back(folder + name);
    }
    bool ok = false;
    // Only the first message gets a picture; later calls return at once. The handler captures ok
    // and out by reference, so it is replaced before this function returns.
    SetMessageBoxHandler([&](QWidget* owner, const QString& caption, const QString& text, MessageIcon, const QString&) {
        if (ok) {
            return;
        }
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
        box.show();
        QTest::qWait(50);
        ok = SavePicture(box.grab(), out.filePath(QStringLiteral("adding-refused%1.png").arg(suffix)));
    });
    MainWindow window;
    window.show();
    // Four of the eight names get a refusing outcome, each with a different reason. Every other
    // path probes as usable.
    window.Adder().SetProbe([](const std::string& path) {
        if (path.ends_with("boat-cut.mp4")) {
            return Probed(ProbeOutcome::NoStreamInfo, AVERROR_EOF);
        }
        if (path.ends_with("notes.mp4")) {
            return Probed(ProbeOutcome::CannotOpen, AVERROR_INVALIDDATA);
        }
        if (path.ends_with("song.m4a")) {
            return Probed(ProbeOutcome::NoVideo, 0);
        }
        if (path.ends_with("moved-away.mp4")) {
            return Probed(ProbeOutcome::CannotOpen, AVERROR(ENOENT));
        }
        return Probed(ProbeOutcome::Usable, 0);
    });
    // Dropping the paths starts the adding. WaitUntilDone then waits for the adder, so its message
    // has gone through the handler by the check below.
    window.OnDropFiles(paths);
    window.Adder().WaitUntilDone();
    // The replacement only prints to stderr and holds no references to this function's locals.
    SetMessageBoxHandler([](QWidget*, const QString&, const QString& text, MessageIcon, const QString&) {
        QTextStream(stderr) << "message: " << text << "\n";
    });
    if (!ok) {
        QTextStream(stderr) << "the adding showed no message\n";
    }
    return ok;
}

// The window with the status cell's tooltip of `row` drawn where it shows.
QPixmap WithToolTip(MainWindow& window, int row)
{
    CheckListView& list = window.ListControl();
    // Gets the status cell's rectangle in viewport coordinates. Its centre, mapped to the screen,
    // is where the tooltip is placed.
    const QRect cell = list.visualItemRect(list.item(row, kStatusColumn));
    const QPoint at = list.viewport()->mapToGlobal(cell.center());
    QToolTip::showText(at, window.Files().StatusNote(row), list.viewport(), cell);
    QTest::qWait(100);
    QPixmap picture = window.grab();
    // The tooltip is a top-level window of its own, so window.grab() leaves it out. It is found by
    // class name and painted onto a larger canvas.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            const QPoint place = top->pos() - window.mapToGlobal(QPoint(0, 0));
            // The union covers both the window and the tooltip. For an 800 x 600 picture and a 200
            // x 30 tooltip at (700, 580) it is 900 x 610, white wherever neither lies.
            const QRect whole = picture.rect().united(QRect(place, top->size()));
            QPixmap canvas(whole.size());
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            // Shifting by -whole.topLeft() keeps both in view when the tooltip lies left of or
            // above the window, which makes whole start at negative coordinates.
            painter.drawPixmap(-whole.topLeft(), picture);
            painter.drawPixmap(place - whole.topLeft(), top->grab());
            painter.end();
            picture = canvas;
        }
    }
    // Hides the tooltip so it does not carry over into the next grab.
    QToolTip::hideText();
    return picture;
}

// A job's end as the worker reports it: a file converted, one failed on a
// cut-off input, one stopped part-way.
bool SaveRowToolTips(const QDir& out, const QString& suffix)
{
    // Shell opening and message boxes are stubbed out, so the staged job cannot open anything or
    // stop on a dialog.
    Shell().openInShell = [](const QString&, const OpenFailed&) {};
    SetMessageBoxHandler([](QWidget*, const QString&, const QString&, MessageIcon, const QString&) {});
    MainWindow window;
    window.resize(window.templateSize() * 5 / 4);
    window.show();
    const char* const names[] = {"beach.mp4", "boat.mp4", "harbour.mp4"};
    ListedFile file;
    file.durationMs = 61000;
    // Holds one text per list column, the first left empty. All three rows share these facts and
    // differ only by path.
    file.texts = {"", "mp4", "00:01:01.000", "1280*720", "2400kbps", "25.00fps", "100"};
    file.status = QString::fromStdString(window.Texts().statusReady);
    for (const char* name : names) {
        file.path = QStringLiteral("/home/anna/Videos/trip/") + name;
        window.Files().AppendRow(file);
    }
    JobSnapshot job;
    // A finished job over the three rows: one converted, one failed with a decode error and its
    // log line, and one stopped at 42% with an output path.
    job.currentIndex = 2;
    job.ended = true;
    job.files.resize(3);
    job.files[0].status = FileStatus::Converted;
    job.files[1].status = FileStatus::Failed;
    job.files[1].failure.kind = FailureKind::DecodeFailed;
    job.files[1].failure.error = AVERROR_INVALIDDATA;
    job.files[1].failure.detail = "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file";
    job.files[2].status = FileStatus::Stopped;
    job.files[2].stoppedPercent = 42;
    job.files[2].outPath = "/home/anna/Videos/converted/harbour.mp4";
    ProgressTick& tick = window.Job().Tick();
    // Start is given rows 0 to 2, one per job file. Update then applies the ended snapshot to
    // them.
    tick.Start({0, 1, 2});
    tick.Update(job, true);
    // Clears the selection so no row is drawn highlighted in the picture.
    window.ListControl().clearSelection();
    QTest::qWait(50);
    // Row 1 is the failed file and row 2 the stopped one.
    bool ok = SavePicture(WithToolTip(window, 1), out.filePath(QStringLiteral("row-failed%1.png").arg(suffix)));
    ok = SavePicture(WithToolTip(window, 2), out.filePath(QStringLiteral("row-stopped%1.png").arg(suffix))) && ok;
    return ok;
}

// Qt's own Open dialog (the one a desktop without a dialog of its own
// shows), over a folder of clips, in the window's language.
bool SaveOpenDialog(const QDir& out, const QString& work, const QString& suffix)
{
    const QString folder = QDir(work).filePath(QStringLiteral("Videos"));
    // Creates Videos with a subfolder inside it, so the dialog shows a folder among the files.
    QDir(folder).mkpath(QStringLiteral("old tapes"));
    const QString clip = QDir(work).filePath(QStringLiteral("beach.mp4"));
    // work must already hold beach.mp4. QFile::copy refuses to overwrite an existing target, so a
    // second run keeps the first copies. If the clip is missing, only the subfolder is listed.
    for (const char* name : {"beach-2024.mp4", "interview with grandma.mp4", "lake.mkv", "sunset.mov"}) {
        QFile::copy(clip, QDir(folder).filePath(QString::fromLatin1(name)));
    }
    MainWindow window;
    window.show();
    QFileDialog dialog(&window, QString(), folder,
                       FileAdder::DialogFilter(QString::fromStdString(window.Texts().mediaFilesFilter),
                                               QString::fromStdString(window.Texts().allFilesFilter)));
    // Forces Qt's widget dialog, whose child views findChild can reach and grab can draw.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    FitFileDialog(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const bool listed =
        view != nullptr && QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 5; }, 10000);
    // Gives the view extra time to paint the rows it now has.
    QTest::qWait(200);
    const bool ok = listed && SavePicture(dialog.grab(), out.filePath(QStringLiteral("open-dialog%1.png").arg(suffix)));
    dialog.close();
    if (!listed) {
        QTextStream(stderr) << "the Open dialog did not list its folder\n";
    }
    return ok;
}

// A row's preview as a double-click opens it, with the frame size 640*480
// and 64 kbps sound: the output picture with its bars beside the source's,
// what the job will do with the clip, and the sizes of it and of both
// checked clips.
bool SavePreview(const QDir& out, const QString& work, const QString& suffix)
{
    Shell().openInShell = [](const QString&, const OpenFailed&) {};
    MainWindow window;
    window.show();
    // The output folder is set to converted under work before any file is added.
    window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QDir(work).filePath("converted"));
    // work must already hold beach.mp4 and city.mkv. Unlike the staged shots, these files are
    // really probed.
    window.OnDropFiles(
        {QDir(work).filePath(QStringLiteral("beach.mp4")), QDir(work).filePath(QStringLiteral("city.mkv"))});
    window.Adder().WaitUntilDone();
    auto* sizes = window.control<QComboBox>(MainControl::SizeList);
    // findText gives -1 when no entry has that text, and setCurrentIndex(-1) then clears the
    // choice instead of failing.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("640*480")));
    auto* sound = window.control<QComboBox>(MainControl::AudioQualityList);
    sound->setCurrentIndex(sound->findText(QStringLiteral("64 kbps")));
    // Opens row 0's preview as a double-click does. The preview is then found as a child of the
    // window.
    window.OnPreviewRow(0);
    auto* preview = window.findChild<PreviewWindow*>();
    // Checks that the preview exists before waiting, then waits up to 20 seconds for its first
    // picture.
    const bool shown = preview != nullptr && QTest::qWaitFor([preview] { return preview->picturesShown() > 0; }, 20000);
    QTest::qWait(100);
    const bool ok = shown && SavePicture(preview->grab(), out.filePath(QStringLiteral("preview%1.png").arg(suffix)));
    if (!shown) {
        QTextStream(stderr) << "the preview showed no picture\n";
    }
    return ok;
}

}  // namespace

// Runs ffmpeg to make a test clip: a generated test pattern at 25 fps and a 440 Hz tone, each
// seconds long, encoded as H.264 in yuv420p with AAC sound. -y overwrites an existing file, and
// -shortest ends the output with the shorter stream.
bool MakeSampleClip(const QString& path, int seconds, const QString& size)
{
    const QString length = QString::number(seconds);
    const QStringList args = {"-v",
                              "error",
                              "-y",
                              "-f",
                              "lavfi",
                              "-i",
                              "testsrc2=size=" + size + ":rate=25:duration=" + length,
                              "-f",
                              "lavfi",
                              "-i",
                              "sine=frequency=440:duration=" + length,
                              "-c:v",
                              "libx264",
                              "-pix_fmt",
                              "yuv420p",
                              "-c:a",
                              "aac",
                              "-shortest",
                              path};
    // execute waits for the process and returns its exit code, or a negative value when ffmpeg
    // could not start or crashed. Only 0 counts as success.
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

bool SaveEverydayShots(const QDir& out, const QString& work, const QString& suffix)
{
    // Every shot is attempted even after one fails. suffix goes into each file name, so "-de"
    // gives first-start-de.png.
    bool ok = SaveFirstStart(out, suffix);
    ok = SaveRefusedMessage(out, suffix) && ok;
    ok = SaveRowToolTips(out, suffix) && ok;
    ok = SaveOpenDialog(out, work, suffix) && ok;
    ok = SavePreview(out, work, suffix) && ok;
    return ok;
}
