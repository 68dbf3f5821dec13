// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Results that arrive in any order leave in the order they were asked for:
// result i is released once every result before it has been released.
// Used by one thread only (the one that consumes the results).

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

template <typename Result>
class InOrderRelease {
public:
    // Takes result `index`; each index is put once.
    void Put(std::size_t index, Result result) { waiting_.emplace(index, std::move(result)); }

    // The results next in line, in order; those behind a gap stay.
    std::vector<Result> TakeReady()
    {
        std::vector<Result> ready;
        for (auto next = waiting_.find(next_); next != waiting_.end(); next = waiting_.find(next_)) {
            ready.push_back(std::move(next->second));
            waiting_.erase(next);
            ++next_;
        }
        return ready;
    }

    // How many results have been released so far.
    std::size_t Released() const { return next_; }
    std::size_t Waiting() const { return waiting_.size(); }

private:
    std::map<std::size_t, Result> waiting_;
    std::size_t next_ = 0;
};
