#include "CVireoConverterApp.h"

#include "CVireoConverterDlg.h"

CVireoConverterApp::CVireoConverterApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Reelsmith"));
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
