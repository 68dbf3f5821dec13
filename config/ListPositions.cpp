// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/ListPositions.h"

#include <climits>

int AudioListPosition(std::optional<int> kept, std::optional<int> keptBefore)
{
    if (kept) {
        return *kept;
    }
    if (keptBefore) {
        // A position past the list's end addresses nothing before or after.
        return *keptBefore >= 0 && *keptBefore < INT_MAX ? *keptBefore + 1 : *keptBefore;
    }
    return 0;
}
