// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A property a harness checks. A broken one ends the run as a crash: the
// fuzzer keeps the input, and its replay test fails on it.

#include <cstdlib>

inline void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}
