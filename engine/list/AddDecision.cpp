// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/AddDecision.h"

AddDecider::AddDecider(const std::vector<std::string>& keysInList) : keys_(keysInList.begin(), keysInList.end()) {}

AddDecision AddDecider::Decide(const std::string& key, bool usable)
{
    // A listed file that no longer opens is refused as before.
    if (!usable) {
        return AddDecision::Refused;
    }
    if (!keys_.insert(key).second) {
        ++alreadyInList_;
        return AddDecision::AlreadyInList;
    }
    return AddDecision::Add;
}
