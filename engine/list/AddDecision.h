// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What becomes of each probed file, decided in list order: a usable file is
// added unless the list has it already, under this path or another path to
// it; a refused one is left out, and the files after it are decided as usual.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/list/FileKey.h"

enum class AddDecision { Add, AlreadyInList, Refused };

class AddDecider {
public:
    // The keys of the rows the list has before the adding.
    explicit AddDecider(const std::vector<FileKey>& keysInList);

    // Call in list order.
    AddDecision Decide(const FileKey& key, bool usable);

    int AlreadyInList() const { return alreadyInList_; }

private:
    // True when either part of the key was seen; remembers both.
    bool Seen(const FileKey& key);

    std::unordered_set<std::string> paths_;
    std::unordered_set<std::string> identities_;
    int alreadyInList_ = 0;
};
