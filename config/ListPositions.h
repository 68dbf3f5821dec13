// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The audio lists of the output panel gained "Same as source" at their head
// after their positions were first kept: a settings file written before holds
// them under other keys, counted without that entry, and keeps meaning the
// same rate.

#include <optional>

// The position to show: the one kept under the new key, else the old key's
// one step down (no selection stays none), else "Same as source" (0).
int AudioListPosition(std::optional<int> kept, std::optional<int> keptBefore);
