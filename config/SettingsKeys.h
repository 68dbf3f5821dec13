// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Sections, keys and defaults of setting.ini.

#include <string_view>

namespace settingskeys {

inline constexpr std::string_view kLanguage = "LANGUAGE";
inline constexpr std::string_view kLanguageFile = "file";  // language file name; default empty

inline constexpr std::string_view kDir = "DIR";
inline constexpr std::string_view kDirOpen = "open";  // flag: open the output folder after a job
inline constexpr std::string_view kDirOpenDefault = "1";
// What the progress dialog does when a job has run to its end: "nothing",
// "quit" or "suspend"; powering off is never remembered.
inline constexpr std::string_view kDirWhenDone = "whendone";

inline constexpr std::string_view kPath = "PATH";
inline constexpr std::string_view kPathName = "name";        // output folder; default empty
inline constexpr std::string_view kPathAddFrom = "addfrom";  // folder files were last added from with Add

// The main window's size when it was last closed; absent until then.
inline constexpr std::string_view kWindow = "WINDOW";
inline constexpr std::string_view kWindowWidth = "width";
inline constexpr std::string_view kWindowHeight = "height";

// Flag: a converted file takes its source's modification time.
inline constexpr std::string_view kOutput = "OUTPUT";
inline constexpr std::string_view kOutputKeepDate = "keepdate";
inline constexpr std::string_view kOutputKeepDateDefault = "1";
// Flag: a source stream that already fits the job is copied, not encoded.
inline constexpr std::string_view kOutputCopyFit = "copyfit";
inline constexpr std::string_view kOutputCopyFitDefault = "1";

// List positions of the output panel; default 0, "-1" for no selection.
inline constexpr std::string_view kJoin = "JOIN";
inline constexpr std::string_view kJoinFormat = "format";  // read only, never written
inline constexpr std::string_view kJoinSize = "size";
inline constexpr std::string_view kJoinFramerate = "framerate";
inline constexpr std::string_view kJoinQuality = "quality";
inline constexpr int kJoinDefault = 0;
// The audio lists' positions, counted from their "Same as source" entry.
inline constexpr std::string_view kJoinAudioSampleRate = "audiosamplerate";
inline constexpr std::string_view kJoinAudioBitRate = "audiobitrate";
// Read only: the audio lists' positions of files written before "Same as
// source" headed those lists, counted without it (ListPositions.h).
inline constexpr std::string_view kJoinSamplerate = "samplerate";
inline constexpr std::string_view kJoinAudioquality = "audioquality";

}  // namespace settingskeys
