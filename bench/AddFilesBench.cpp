// SPDX-License-Identifier: GPL-2.0-or-later
// Adding many real media files through the main window, offscreen: makes N
// copies of a short 1080p H.264 + AAC clip in a temporary folder, drops the
// folder on the window, and prints the time until the last row is there,
// files per second, and the longest stall of the event loop meanwhile (a
// 10 ms timer records how late it fires). Then probes the same files one
// after another on the UI thread, as adding did before, and on a thread of
// its own, for comparison.
// The window and the serial probe take turns for a few rounds; the medians
// are printed.
//   add-files [N] [rounds] [--window-only]
//   (N defaults to 2000, rounds to 3; ffmpeg must be on PATH)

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
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/probe/AllocatorTuning.h"
#include "engine/probe/MediaProbe.h"
#include "platform/MessageBoxes.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

constexpr int kTimerMs = 10;

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// This machine reclaims page cache it sees unused; every pass starts with
// the files read, so none is timed against the disk and the others not.
void ReadAll(const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            file.readAll();
        }
    }
}

int ProbeAll(const QStringList& files)
{
    int usable = 0;
    for (const QString& file : files) {
        usable += ProbeMedia(file.toStdString()).usable() ? 1 : 0;
    }
    return usable;
}

qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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
    const QString clip = QDir(folder).filePath(QStringLiteral("source.mp4"));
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
    // The copies are written out before the timing, not during it.
    ::sync();
    return files;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // As the program itself does: FFmpeg's chatter is dropped, freed memory
    // kept for the next probe.
    RouteFfmpegLog(false);
    KeepFreedMemoryForReuse();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool windowOnly = argc > 3 && QString::fromLocal8Bit(argv[3]) == QStringLiteral("--window-only");
    QTextStream out(stdout);

    QTemporaryDir work;
    // The window's settings and job records go to the bench's own folders:
    // a job left in the user's would stop the bench on the resume question.
    qputenv("XDG_CONFIG_HOME", QDir(work.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(work.path()).filePath(QStringLiteral("state")).toLocal8Bit());
    out << "making " << count << " files ..." << Qt::endl;
    const QStringList files = MakeFiles(work.path(), count);
    if (files.isEmpty()) {
        out << "cannot make the files with ffmpeg\n";
        return 1;
    }
    SetMessageBoxHandler([&out](QWidget*, const QString&, const QString& text, MessageIcon, const QString&) {
        out << "message: " << text << "\n";
    });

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

    // The machine's speed drifts from run to run; the two ways alternate
    // and the medians are compared.
    std::vector<qint64> windowTimes;
    std::vector<qint64> serialTimes;
    std::vector<qint64> threadTimes;
    bool ok = true;
    for (int round = 1; round <= rounds; ++round) {
        window.OnRemoveAll();
        ReadAll(files);
        const qint64 uiCpuBefore = ThreadCpuMs();
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        tick.start();
        window.OnDropFiles({QDir(work.path()).filePath(QStringLiteral("media"))});
        window.Adder().WaitUntilDone();
        const qint64 total = clock.elapsed();
        const qint64 uiCpu = ThreadCpuMs() - uiCpuBefore;
        tick.stop();
        const int rows = window.Files().RowCount();

        // As adding did before: one file after another on the UI thread,
        // whose heap also holds the list.
        if (windowOnly) {
            ok = ok && rows == count;
            windowTimes.push_back(total);
            out << "round " << round << ": through the window " << total << " ms (UI thread busy " << uiCpu << " ms)"
                << Qt::endl;
            continue;
        }
        ReadAll(files);
        clock.restart();
        const int usable = ProbeAll(files);
        const qint64 serial = clock.elapsed();
        // The same on a thread of its own, as the command line does.
        ReadAll(files);
        clock.restart();
        int usableOnThread = 0;
        std::jthread([&] { usableOnThread = ProbeAll(files); }).join();
        const qint64 serialOnThread = clock.elapsed();

        ok = ok && rows == count && usable == count && usableOnThread == count;
        windowTimes.push_back(total);
        serialTimes.push_back(serial);
        threadTimes.push_back(serialOnThread);
        out << "round " << round << ": through the window " << total << " ms (" << rows << " rows, UI thread busy "
            << uiCpu << " ms), serial probe on the UI thread " << serial << " ms, on a thread of its own "
            << serialOnThread << " ms" << Qt::endl;
    }
    const qint64 total = Median(windowTimes);
    if (windowOnly) {
        out << "files " << count << ": through the window " << total << " ms (median), longest event-loop stall "
            << longestStall << " ms\n";
        return ok ? 0 : 1;
    }
    const qint64 serial = Median(serialTimes);
    out << "files " << count << ", medians of " << rounds << " rounds\n";
    out << "through the window: " << total << " ms, " << (total > 0 ? count * 1000 / total : 0)
        << " files/s, longest event-loop stall " << longestStall << " ms\n";
    const auto ratio = [total](qint64 serialTime) {
        return QString::number(static_cast<double>(total) / static_cast<double>(std::max<qint64>(1, serialTime)), 'f',
                               2);
    };
    out << "serial probe on the UI thread: " << serial << " ms, window/serial " << ratio(serial) << "\n";
    const qint64 onThread = Median(threadTimes);
    out << "serial probe on a thread of its own: " << onThread << " ms, window/serial " << ratio(onThread) << "\n";
    return ok ? 0 : 1;
}
