/*
 * Decides whether a file joins the list: an unusable file is refused, a key seen before counts as
 * a duplicate, and any other key is remembered and added.
 */
#include "AddDecision.h"

AddDecider::AddDecider(const std::vector<std::string>& keysInList) : keys_(keysInList.begin(), keysInList.end()) {}

AddDecision AddDecider::Decide(const std::string& key, bool usable)
{
    // A listed file that no longer opens is refused as before.
    if (!usable) {
        return AddDecision::Refused;
    }
    // The insert fails for a key listed at construction or added by an earlier call, so each
    // repeat raises the count.
    if (!keys_.insert(key).second) {
        ++alreadyInList_;
        return AddDecision::AlreadyInList;
    }
    return AddDecision::Add;
}

std::string AlreadyInListText(int count)
{
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return "1 file was already in the list.";
    }
    return std::to_string(count) + " files were already in the list.";
}
