// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ProgramVersion.h"

#ifndef REELSMITH_VERSION
#error "REELSMITH_VERSION comes from the project's version in CMake"
#endif

std::string ProgramVersionText(std::string_view program)
{
    return std::string(program) + " " + REELSMITH_VERSION +
           "\n"
           "Copyright (C) 2026 The Reelsmith developers\n"
           "License GPL-2.0-or-later: GNU GPL version 2 or later "
           "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
