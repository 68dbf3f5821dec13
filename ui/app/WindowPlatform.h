// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Whether the window can open at all. Without a display, or without Qt's
// platform plugin for it, Qt aborts inside the application object's
// constructor with words that blame the installation; the program asks
// first, and says what is wrong and what converts without a window.

#include <optional>
#include <string>
#include <vector>

struct WindowPlatformFacts {
    bool x11Display = false;      // DISPLAY is set
    bool waylandDisplay = false;  // WAYLAND_DISPLAY is set
    // The platform asked for: -platform's value, else QT_QPA_PLATFORM's
    // (Qt's form, "wayland;xcb" or "offscreen:options"); empty: Qt chooses.
    std::string platform;
    // The platform plugins installed, by name ("xcb", "wayland-egl"); none
    // when Qt's plugin folders were not found.
    std::optional<std::vector<std::string>> plugins;
};

enum class WindowPlatformVerdict { Start, NoDisplay, PluginMissing };

struct WindowPlatformCheck {
    WindowPlatformVerdict verdict = WindowPlatformVerdict::Start;
    std::string plugin;  // PluginMissing: the plugin that is wanted
};

// Start whenever Qt may find a way, so a doubt never keeps the window shut.
WindowPlatformCheck CheckWindowPlatform(const WindowPlatformFacts& facts);

// What the program prints on standard error before it exits with 1.
std::string WindowPlatformMessage(const WindowPlatformCheck& check);
// When Qt gave up although the check let it try (a display that does not
// answer, a plugin that does not load).
std::string WindowPlatformFailedMessage();

// The facts of this process: its environment, its arguments and the
// plugin folders Qt looks in.
WindowPlatformFacts ThisProcessWindowPlatform(const std::vector<std::string>& args);
