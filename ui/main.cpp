#include "Application.h"

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    application.InitInstance();
    return application.ExitInstance();
}
