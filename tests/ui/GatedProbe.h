// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A stand-in probe for adding tests: the paths before `first` are probed at
// once (each a usable 320x240 video), the others wait until Open(), so a
// test can hold an adding half-way.

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "ui/adding/FileAdder.h"  // ProbeFunction, as FileAdder::SetProbe takes it

class GatedProbe {
public:
    explicit GatedProbe(const QStringList& paths, int first)
        : state_(std::make_shared<State>(std::set<QString>(paths.begin() + first, paths.end())))
    {
    }
    ~GatedProbe() { Open(); }
    GatedProbe(const GatedProbe&) = delete;
    GatedProbe& operator=(const GatedProbe&) = delete;

    // The function shares the gate: a cancelled adding's probe thread may
    // still call it after the test has let go of this object.
    ProbeFunction Function()
    {
        return [state = state_](const std::string& path) {
            if (state->gated.count(QString::fromStdString(path)) > 0) {
                std::unique_lock lock(state->mutex);
                state->opened.wait(lock, [&state] { return state->open; });
            }
            ProbeResult result;
            result.outcome = ProbeOutcome::Usable;
            result.facts.width = 320;
            result.facts.height = 240;
            return result;
        };
    }

    void Open()
    {
        {
            const std::scoped_lock lock(state_->mutex);
            state_->open = true;
        }
        state_->opened.notify_all();
    }

private:
    struct State {
        explicit State(std::set<QString> paths) : gated(std::move(paths)) {}
        const std::set<QString> gated;
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_;
};
