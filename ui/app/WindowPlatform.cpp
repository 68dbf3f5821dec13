// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/app/WindowPlatform.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// This text is added to every failure message, so the user learns of the window-less program.
constexpr std::string_view kUseTheCli =
    "reelsmith-cli converts with the same engine without a window:\n"
    "  reelsmith-cli convert -o FOLDER FILE...   (reelsmith-cli --help tells more)\n";

// The plugin names in Qt's list form, without their options.
std::vector<std::string> PlatformNames(const std::string& platform)
{
    // "wayland;xcb:opt" gives "wayland" and "xcb". An empty string or a trailing ";" adds no empty
    // name.
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from <= platform.size()) {
        const std::size_t end = std::min(platform.find(';', from), platform.size());
        std::string name = platform.substr(from, end - from);
        name = name.substr(0, name.find(':'));
        if (!name.empty()) {
            names.push_back(name);
        }
        from = end + 1;
    }
    return names;
}

// "wayland" is served by "wayland-egl" and "wayland-generic" alike.
bool Installed(const std::vector<std::string>& plugins, const std::string& name)
{
    // "wayland-egl" serves "wayland", but "waylandx" does not, since the next character must be a
    // dash.
    return std::any_of(plugins.begin(), plugins.end(), [&name](const std::string& plugin) {
        return plugin == name ||
               (plugin.size() > name.size() && plugin.compare(0, name.size(), name) == 0 && plugin[name.size()] == '-');
    });
}

// Debian's package of a plugin the check can find missing.
std::string PackageOf(const std::string& plugin)
{
    // Any name starting with "wayland" maps to one package. Other names give an empty string, and
    // the message then names no package.
    if (plugin.rfind("wayland", 0) == 0) {
        return "qt6-wayland";
    }
    if (plugin == "xcb") {
        return "libqt6gui6";
    }
    return {};
}

std::string Environment(const char* name)
{
    // An unset variable and an empty one both give an empty string.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Qt's platform plugin files in `folder` ("libqxcb.so" is "xcb"); false
// when there is no such folder.
bool AddPluginsIn(const std::filesystem::path& folder, std::vector<std::string>& plugins)
{
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // "libqxcb.so" has 10 characters, and substr(4, 3) gives "xcb". Only names that end
        // exactly in ".so" count. A folder that exists returns true even when it holds no plugin
        // files.
        if (name.size() > 7 && name.rfind("libq", 0) == 0 && name.compare(name.size() - 3, 3, ".so") == 0) {
            plugins.push_back(name.substr(4, name.size() - 7));
        }
    }
    return true;
}

}  // namespace

WindowPlatformCheck CheckWindowPlatform(const WindowPlatformFacts& facts)
{
    const std::vector<std::string> asked = PlatformNames(facts.platform);
    // When a platform is named, no display variable is checked. The plugins are checked only when
    // the plugin list is known, and the first name asked for is reported.
    if (!asked.empty()) {
        // Qt tries the names in turn; one installed may do.
        if (facts.plugins && std::none_of(asked.begin(), asked.end(), [&facts](const std::string& name) {
                return Installed(*facts.plugins, name);
            })) {
            return {WindowPlatformVerdict::PluginMissing, asked.front()};
        }
        return {};
    }
    // Without a named platform, at least one of DISPLAY and WAYLAND_DISPLAY must be set.
    if (!facts.x11Display && !facts.waylandDisplay) {
        return {WindowPlatformVerdict::NoDisplay, {}};
    }
    // When no plugin folder was found the list is unknown, and the window is let start so that Qt
    // decides.
    if (facts.plugins) {
        const bool onWayland = facts.waylandDisplay && Installed(*facts.plugins, "wayland");
        const bool onX11 = facts.x11Display && Installed(*facts.plugins, "xcb");
        if (!onWayland && !onX11) {
            // With both displays set and neither plugin found, "wayland" is the one reported.
            return {WindowPlatformVerdict::PluginMissing, facts.waylandDisplay ? "wayland" : "xcb"};
        }
    }
    return {};
}

std::string WindowPlatformMessage(const WindowPlatformCheck& check)
{
    // An empty string for Start means there is nothing to print.
    switch (check.verdict) {
    case WindowPlatformVerdict::Start:
        return {};
    case WindowPlatformVerdict::NoDisplay:
        return "reelsmith: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n" +
               std::string(kUseTheCli);
    case WindowPlatformVerdict::PluginMissing: {
        const std::string package = PackageOf(check.plugin);
        return "reelsmith: the window cannot open: Qt's platform plugin \"" + check.plugin + "\" is not installed" +
               (package.empty() ? std::string() : " (the package " + package + " brings it)") + ".\n" +
               std::string(kUseTheCli);
    }
    }
    // This is reached only by a verdict value outside the enumerators.
    return {};
}

std::string WindowPlatformFailedMessage()
{
    // This is for when the checks passed but Qt itself failed.
    return "reelsmith: the window cannot open: Qt could not use the display (see its words above).\n" +
           std::string(kUseTheCli);
}

WindowPlatformFacts ThisProcessWindowPlatform(const std::vector<std::string>& args)
{
    WindowPlatformFacts facts;
    // A variable that is set but empty counts as unset.
    facts.x11Display = !Environment("DISPLAY").empty();
    facts.waylandDisplay = !Environment("WAYLAND_DISPLAY").empty();
    facts.platform = Environment("QT_QPA_PLATFORM");
    std::vector<std::string> plugins;
    bool found = AddPluginsIn(Environment("QT_QPA_PLATFORM_PLUGIN_PATH"), plugins);
    // Qt reads -platform NAME and -platformpluginpath FOLDER, with one dash
    // or two; the argument wins over the environment.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        // "--platform" becomes "-platform". The loop stops one short of the end, so an option
        // given last without a value is ignored, and a later -platform overrides an earlier one.
        const std::string option = args[i].rfind("--", 0) == 0 ? args[i].substr(1) : args[i];
        if (option == "-platform") {
            facts.platform = args[i + 1];
        } else if (option == "-platformpluginpath") {
            // The call comes before "|| found" so that it always runs; plugins from every folder
            // build up, and found stays true once any folder existed.
            found = AddPluginsIn(args[i + 1], plugins) || found;
        }
    }
    // Each QT_PLUGIN_PATH entry, then Qt's own plugins path, is searched in its "platforms"
    // subfolder.
    const QStringList pluginPaths =
        QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts)
        << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& path : pluginPaths) {
        found = AddPluginsIn(std::filesystem::path(path.toStdString()) / "platforms", plugins) || found;
    }
    std::error_code error;
    // The program's own folder is found through /proc/self/exe; if that link cannot be read, this
    // place is skipped.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        found = AddPluginsIn(program.parent_path() / "platforms", plugins) || found;
    }
    // plugins is left unset when no folder was found, which CheckWindowPlatform reads as "unknown"
    // and skips the plugin checks.
    if (found) {
        facts.plugins = std::move(plugins);
    }
    return facts;
}
