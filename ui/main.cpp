#include "Application.h"
#include "ProgramVersion.h"

#include <cstdio>
#include <string_view>

int main(int argc, char* argv[])
{
    // Answered before Qt starts: printing the version needs no display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        return std::fputs(ProgramVersionText("reelsmith").c_str(), stdout) < 0 ? 1 : 0;
    }
    Application application(argc, argv);
    application.InitInstance();
    return application.ExitInstance();
}
