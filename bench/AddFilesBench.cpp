// Adding many real media files through the main window, offscreen: makes N
// copies of a short 1080p H.264 + AAC clip in a temporary folder, drops the
// folder on the window, and prints the time until the last row is there,
// files per second, and the longest stall of the event loop meanwhile (a
// 10 ms timer records how late it fires). Then probes the same files one
// after another on this thread, as adding did before, for comparison.
//   add-files [N]        (N defaults to 2000; ffmpeg must be on PATH)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "CheckListView.h"
#include "MainWindow.h"
#include "FileAdder.h"
#include "MediaProbe.h"
#include "MessageBoxes.h"

namespace {

constexpr int kTimerMs = 10;

bool MakeClip(const QString& path)
{
    const QStringList args = {"-v",
                              "error",
                              "-y",
                              "-f",
                              "lavfi",
                              "-i",
                              "testsrc2=size=1920x1080:rate=25",
                              "-f",
                              "lavfi",
                              "-i",
                              "sine=frequency=440",
                              "-frames:v",
                              "5",
                              "-t",
                              "0.2",
                              "-c:v",
                              "libx264",
                              "-preset",
                              "veryfast",
                              "-pix_fmt",
                              "yuv420p",
                              "-c:a",
                              "aac",
                              path};
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

// Copies of one clip: real files the probe opens and reads like any other.
QStringList MakeFiles(const QString& folder, int count)
{
    const QString clip = QDir(folder).filePath(QStringLiteral("source.mp4.tmp"));
    if (!MakeClip(clip)) {
        return {};
    }
    const QString media = QDir(folder).filePath(QStringLiteral("media"));
    QDir().mkpath(media);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(media).filePath(QStringLiteral("clip%1.mp4").arg(i, 5, 10, QLatin1Char('0')));
        if (!QFile::copy(clip, path)) {
            return {};
        }
        files.push_back(path);
    }
    return files;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    QTextStream out(stdout);

    QTemporaryDir work;
    out << "making " << count << " files ..." << Qt::endl;
    const QStringList files = MakeFiles(work.path(), count);
    if (files.isEmpty()) {
        out << "cannot make the files with ffmpeg\n";
        return 1;
    }
    SetMessageBoxHandler(
        [&out](QWidget*, const QString&, const QString& text, MessageIcon) { out << "message: " << text << "\n"; });

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();

    qint64 longestStall = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTimerMs);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart() - kTimerMs); });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    window.OnDropFiles({QDir(work.path()).filePath(QStringLiteral("media"))});
    window.Adder().WaitUntilDone();
    const qint64 total = clock.elapsed();
    tick.stop();
    const int rows = window.FileList().rowCount();

    clock.restart();
    int usable = 0;
    for (const QString& file : files) {
        usable += ProbeMedia(file.toStdString()).code >= 0 ? 1 : 0;
    }
    const qint64 serial = clock.elapsed();

    out << "files " << count << ", rows added " << rows << "\n";
    out << "through the window: " << total << " ms, " << (total > 0 ? count * 1000 / total : 0)
        << " files/s, longest event-loop stall " << longestStall << " ms\n";
    out << "serial probe on one thread: " << serial << " ms (" << usable << " usable), window/serial "
        << QString::number(static_cast<double>(total) / static_cast<double>(std::max<qint64>(1, serial)), 'f', 2)
        << "\n";
    return rows == count && usable == count ? 0 : 1;
}
