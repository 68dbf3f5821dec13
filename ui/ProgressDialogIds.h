// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Control ids of the progress dialog's controls.
namespace progressdialogids {

inline constexpr int kTemplate = 129;

inline constexpr int kFileLabel = 1158;
inline constexpr int kFileLine = 1018;
inline constexpr int kFileBar = 1011;
inline constexpr int kJobLabel = 1159;
inline constexpr int kJobLine = 1019;
inline constexpr int kJobBar = 1012;
inline constexpr int kOpenFolderBox = 1148;
inline constexpr int kStop = 1000;
// Not in the template: the time left under each bar.
inline constexpr int kFileTimeLeft = 1020;
inline constexpr int kJobTimeLeft = 1021;
// Not in the template: what the job does when done, and the line that says
// the computer may go to sleep.
inline constexpr int kWhenDoneLabel = 1022;
inline constexpr int kWhenDoneBox = 1023;
inline constexpr int kMaySleepLine = 1024;

}  // namespace progressdialogids
