// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A stand-in probe for adding tests: the paths before `first` are probed at
// once (each a usable 320x240 video), the others wait until Open(), so a
// test can hold an adding half-way.

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "FileAdder.h"  // ProbeFunction, as FileAdder::SetProbe takes it

class GatedProbe {
public:
    explicit GatedProbe(const QStringList& paths, int first) : gated_(paths.begin() + first, paths.end()) {}
    ~GatedProbe() { Open(); }

    ProbeFunction Function()
    {
        return [this](const std::string& path) {
            if (gated_.count(QString::fromStdString(path)) > 0) {
                std::unique_lock lock(mutex_);
                opened_.wait(lock, [this] { return open_; });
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
            const std::scoped_lock lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    const std::set<QString> gated_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
