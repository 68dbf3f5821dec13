// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The progress dialog's controls, one row each (ControlTable.h): the dialog
// is built, tabbed through and given its texts and spoken names from this
// table alone.

#include <array>

#include "config/LanguageTexts.h"
#include "ui/common/ControlTable.h"

// The progress dialog's controls, valued as the ids of its template; the
// time left, the "When done" choice and the line that says the computer may
// go to sleep are added to it.
enum class ProgressControl {
    FileLabel = 1158,
    FileLine = 1018,
    FileBar = 1011,
    FileTimeLeft = 1020,
    JobLabel = 1159,
    JobLine = 1019,
    JobBar = 1012,
    JobTimeLeft = 1021,
    OpenFolderBox = 1148,
    WhenDoneLabel = 1022,
    WhenDoneBox = 1023,
    MaySleepLine = 1024,
    Stop = 1000,
};

using ProgressControlRow = ControlRow<ProgressControl, ProgressDialogTexts>;

namespace progressdialogcontrols {

using enum ProgressControl;
using Kind = ControlKind;
using T = ProgressDialogTexts;

// The height of the row each time left adds under its bar.
inline constexpr int kTimeLeftRow = 11;
// The rows under the box: the "When done" choice, and two lines for the
// words said when nothing keeps the computer awake.
inline constexpr int kWhenDoneRow = 17;
inline constexpr int kMaySleepRows = 19;
// The template's places, with a row for the time left under each bar.
inline constexpr int kJobRow = kTimeLeftRow;
inline constexpr int kBottomRow = 2 * kTimeLeftRow;

// In the order the controls are made. Tab goes through the box, the "When
// done" list and Stop. The time left sits at its bar's right end, under it,
// so that it is read after the bar, as its end. What the dialog says when
// nothing keeps the computer awake depends on the job, not on the table.
inline constexpr std::array kTable = std::to_array<ProgressControlRow>({
    ProgressControlRow(FileLabel, Kind::Label, {19, 5, 44, 8}).Shows(&T::currentFileLabel),
    ProgressControlRow(FileLine, Kind::FlashLine, {66, 5, 254, 8}),
    ProgressControlRow(FileBar, Kind::Bar, {20, 17, 282, 14}).Spoken(&T::nameFileBar, &T::describeFileBar),
    ProgressControlRow(FileTimeLeft, Kind::TimeLeft, {20, 33, 282, 8}),
    ProgressControlRow(JobLabel, Kind::Label, {20, 36 + kJobRow, 47, 8}).Shows(&T::allFilesLabel),
    ProgressControlRow(JobLine, Kind::FlashLine, {66, 36 + kJobRow, 252, 8}),
    ProgressControlRow(JobBar, Kind::Bar, {21, 47 + kJobRow, 281, 14}).Spoken(&T::nameJobBar, &T::describeJobBar),
    ProgressControlRow(JobTimeLeft, Kind::TimeLeft, {21, 63 + kJobRow, 281, 8}),
    ProgressControlRow(OpenFolderBox, Kind::CheckBox, {21, 66 + kBottomRow, 170, 13})
        .Tab(1)
        .Shows(&T::openFolderWhenDone),
    ProgressControlRow(WhenDoneLabel, Kind::Label, {21, 92 + kBottomRow, 60, 8})
        .Shows(&T::whenDoneLabel)
        .Labels(WhenDoneBox),
    ProgressControlRow(WhenDoneBox, Kind::ChoiceList, {84, 90 + kBottomRow, 120, 13})
        .Tab(2)
        .Spoken(nullptr, &T::describeWhenDone),
    ProgressControlRow(MaySleepLine, Kind::WrappedLabel, {21, 90 + kBottomRow + kWhenDoneRow, 282, 16}),
    // The caption's mnemonic (Alt+S) stops the job; Esc never does.
    ProgressControlRow(Stop, Kind::PushButton, {253, 65 + kBottomRow, 50, 19})
        .Tab(3)
        .Shows(&T::stopCaption)
        .Tip(&T::stop)
        .Spoken(&T::stop, &T::describeStop),
});

// The dialog's size in dialog units.
inline constexpr QSize kSize(324, 89 + 2 * kTimeLeftRow + kWhenDoneRow + kMaySleepRows);

}  // namespace progressdialogcontrols

inline constexpr const auto& kProgressDialogControls = progressdialogcontrols::kTable;
