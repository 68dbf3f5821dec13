// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What becomes of each probed file, decided in list order: a usable file is
// added unless the list has it already; a refused one is left out, and the
// files after it are decided as usual.

#include <string>
#include <unordered_set>
#include <vector>

enum class AddDecision { Add, AlreadyInList, Refused };

class AddDecider {
public:
    // The keys (FileKey) of the rows the list has before the adding.
    explicit AddDecider(const std::vector<std::string>& keysInList);

    // Call in list order.
    AddDecision Decide(const std::string& key, bool usable);

    int AlreadyInList() const { return alreadyInList_; }

private:
    std::unordered_set<std::string> keys_;
    int alreadyInList_ = 0;
};
