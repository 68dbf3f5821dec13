#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QDialog mainDialog;
    mainDialog.setWindowTitle(QStringLiteral("Reelsmith"));
    mainDialog.exec();
    return 0;
}
