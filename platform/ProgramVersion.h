// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

// What `--version` prints for both programs: the name and version on the
// first line, then the copyright and the licence, laid out as GNU programs
// do so that help2man carries them into the man pages.
std::string ProgramVersionText(std::string_view program);
