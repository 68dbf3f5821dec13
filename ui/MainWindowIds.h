// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Control ids of the main window's controls.
namespace mainwindowids {

inline constexpr int kTemplate = 102;

// Every id here differs from the others, as each names one control to placeControl, controlById
// and anchorControl.
inline constexpr int kFileList = 1114;
inline constexpr int kAddFiles = 1255;
inline constexpr int kRemoveSelected = 1254;
inline constexpr int kRemoveAll = 1282;
inline constexpr int kConvert = 1099;
inline constexpr int kHelpLink = 1180;
inline constexpr int kPanelGroup = 1172;

// Labels, each paired in kLabelBuddies with the list of the matching name.
inline constexpr int kFormatLabel = 1269;
inline constexpr int kQualityLabel = 1270;
inline constexpr int kSizeLabel = 1271;
inline constexpr int kFrameRateLabel = 1272;
inline constexpr int kAudioQualityLabel = 1273;
inline constexpr int kSampleRateLabel = 1265;
inline constexpr int kOutputLabel = 1276;

// The six panel lists, laid out in kPanelRows beside these labels.
inline constexpr int kFormatList = 1106;
inline constexpr int kQualityList = 1066;
inline constexpr int kSizeList = 1063;
inline constexpr int kFrameRateList = 1065;
inline constexpr int kAudioQualityList = 1070;
inline constexpr int kSampleRateList = 1067;

// The output row and the two check boxes below the panel lists.
inline constexpr int kOutputFolder = 1077;
inline constexpr int kBrowse = 1076;
inline constexpr int kOpenFolder = 1286;
inline constexpr int kKeepDate = 1291;
inline constexpr int kCopyFit = 1292;

}  // namespace mainwindowids
