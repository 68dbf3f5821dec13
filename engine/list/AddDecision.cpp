// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/AddDecision.h"

AddDecider::AddDecider(const std::vector<FileKey>& keysInList)
{
    for (const FileKey& key : keysInList) {
        // Rows already in the list are only recorded, so AlreadyInList counts only files offered
        // for adding.
        Seen(key);
    }
}

bool AddDecider::Seen(const FileKey& key)
{
    const bool seenPath = !paths_.insert(key.path).second;
    // An empty identity (the file could not be looked at) is never inserted, so such files match
    // only by path.
    const bool seenFile = !key.identity.empty() && !identities_.insert(key.identity).second;
    return seenPath || seenFile;
}

AddDecision AddDecider::Decide(const FileKey& key, bool usable)
{
    // A listed file that no longer opens is refused as before.
    if (!usable) {
        // Refused before Seen, so the key is not remembered and a later usable copy under it can
        // still be added.
        return AddDecision::Refused;
    }
    if (Seen(key)) {
        ++alreadyInList_;
        return AddDecision::AlreadyInList;
    }
    return AddDecision::Add;
}
