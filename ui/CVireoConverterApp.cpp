#include "CVireoConverterApp.h"

#include "AllocatorTuning.h"
#include "CVireoConverterDlg.h"
#include "FfmpegLog.h"

CVireoConverterApp::CVireoConverterApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Reelsmith"));
    // The window reports failures itself; FFmpeg's log stays off the terminal.
    RouteFfmpegLog(false);
    // Adding probes many files on worker threads.
    KeepFreedMemoryForReuse();
}

bool CVireoConverterApp::InitInstance()
{
    CVireoConverterDlg mainWindow;
    mainWindow.exec();
    return false;
}

int CVireoConverterApp::ExitInstance()
{
    return 0;
}
