#include "CVireoConverterApp.h"

int main(int argc, char* argv[])
{
    CVireoConverterApp application(argc, argv);
    application.InitInstance();
    return application.ExitInstance();
}
