// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cctype>

#include "ui/app/WindowPlatform.h"

namespace {

// One table row. name becomes the test's name after the generator below cleans it. facts is passed
// to CheckWindowPlatform field by field as written. verdict and plugin are the expected answer,
// and plugin is empty wherever no plugin is named.
struct PlatformCase {
    const char* name;
    WindowPlatformFacts facts;
    WindowPlatformVerdict verdict;
    const char* plugin;
};

class WindowPlatformTest : public ::testing::TestWithParam<PlatformCase> {};

// Each case also checks the message. A Start verdict must produce none, and every refusal must
// point to the convert command quoted below.
TEST_P(WindowPlatformTest, OpensOnlyWhereQtCan)
{
    const PlatformCase& c = GetParam();
    const WindowPlatformCheck check = CheckWindowPlatform(c.facts);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.plugin, c.plugin);
    const std::string message = WindowPlatformMessage(check);
    if (c.verdict == WindowPlatformVerdict::Start) {
        EXPECT_TRUE(message.empty());
    } else {
        EXPECT_NE(message.find("reelsmith-cli convert"), std::string::npos);
    }
}

using V = WindowPlatformVerdict;
using Plugins = std::vector<std::string>;
// kX11Only holds no wayland entry, so a Wayland-only session checked against it must report the
// wayland plugin missing. kBoth holds both kinds.
const Plugins kX11Only{"xcb", "offscreen", "minimal"};
const Plugins kBoth{"xcb", "offscreen", "wayland-egl", "wayland-generic"};

INSTANTIATE_TEST_SUITE_P(
    Sessions, WindowPlatformTest,
    ::testing::Values(
        PlatformCase{"no display", {false, false, "", kBoth}, V::NoDisplay, ""},
        PlatformCase{"no display, plugins unknown", {false, false, "", std::nullopt}, V::NoDisplay, ""},
        PlatformCase{"x11", {true, false, "", kX11Only}, V::Start, ""},
        PlatformCase{"wayland only without its plugin", {false, true, "", kX11Only}, V::PluginMissing, "wayland"},
        PlatformCase{"wayland only with its plugin", {false, true, "", kBoth}, V::Start, ""},
        PlatformCase{"wayland with xwayland", {true, true, "", kX11Only}, V::Start, ""},
        PlatformCase{"x11 without its plugin", {true, false, "", Plugins{"offscreen"}}, V::PluginMissing, "xcb"},
        PlatformCase{"plugins unknown", {false, true, "", std::nullopt}, V::Start, ""},
        PlatformCase{"asked for offscreen", {false, false, "offscreen", kX11Only}, V::Start, ""},
        PlatformCase{"asked with options", {false, false, "offscreen:fontengine=freetype", kX11Only}, V::Start, ""},
        PlatformCase{"asked for a list", {false, true, "wayland;xcb", kX11Only}, V::Start, ""},
        PlatformCase{"asked for a missing one", {true, false, "wayland", kX11Only}, V::PluginMissing, "wayland"},
        PlatformCase{"asked for one, plugins unknown", {true, false, "vnc", std::nullopt}, V::Start, ""}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'. For example, "no display, plugins unknown" runs as
        // no_display__plugins_unknown. Two names that clean to the same text would clash.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast keeps chars above 127 from reaching isalnum as negative values.
            ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        }
        return name;
    });

}  // namespace
