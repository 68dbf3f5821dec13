// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/ffmpeg/FfmpegLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "engine/ffmpeg/ConcealmentNotes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

// FFmpeg's log callback takes no user pointer, so its state has to live at
// file scope. Any FFmpeg thread may log: the line is behind a mutex.
struct LogState {
    std::mutex mutex;
    std::string lastError;
    std::atomic<bool> show{false};
};

LogState& State()
{
    static LogState* const state = new LogState();  // never destroyed: FFmpeg threads may log at exit
    return *state;
}

// FFmpeg's error concealment writes this note once for each picture it
// conceals, from the thread that decodes the picture.
constexpr std::string_view kConcealmentNote = "concealing ";

void CountConcealment(void* object, const char* format)
{
    if (object == nullptr || format == nullptr || *static_cast<const AVClass* const*>(object) != avcodec_get_class() ||
        std::strncmp(format, kConcealmentNote.data(), kConcealmentNote.size()) != 0) {
        return;
    }
    // Frame threads log through their copy of the context, which keeps the
    // decoder's opaque.
    auto* notes = static_cast<ConcealmentNotes*>(static_cast<const AVCodecContext*>(object)->opaque);
    if (notes != nullptr) {
        notes->pictures.fetch_add(1);
    }
}

void LogCallback(void* object, int level, const char* format, va_list arguments)
{
    CountConcealment(object, format);
    LogState& state = State();
    if (level <= AV_LOG_ERROR) {
        va_list copy;
        va_copy(copy, arguments);
        char line[1024] = {};
        int prefix = 1;
        av_log_format_line2(object, level, format, copy, line, sizeof line, &prefix);
        va_end(copy);
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (!text.empty()) {
            const std::lock_guard lock(state.mutex);
            state.lastError = std::move(text);
        }
    }
    if (state.show.load()) {
        av_log_default_callback(object, level, format, arguments);
    }
}

}  // namespace

void RouteFfmpegLog(bool show)
{
    State().show.store(show);
    av_log_set_level(show ? AV_LOG_INFO : AV_LOG_ERROR);
    EnsureFfmpegLogRouted();
}

void EnsureFfmpegLogRouted()
{
    static std::once_flag routed;
    std::call_once(routed, [] { av_log_set_callback(LogCallback); });
}

void ClearLastFfmpegError()
{
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    state.lastError.clear();
}

std::string LastFfmpegError()
{
    LogState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.lastError;
}
