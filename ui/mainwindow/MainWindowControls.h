// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window's controls, one row each (ControlTable.h): the window is
// built, anchored, tabbed through, given its texts, its spoken names and its
// buttons' looks from this table alone.

#include <array>

#include "config/LanguageTexts.h"
#include "ui/common/ControlTable.h"

// The main window's controls, valued as the ids of its template.
enum class MainControl {
    PanelGroup = 1172,
    FileList = 1114,
    HelpLink = 1180,
    AddFiles = 1255,
    RemoveSelected = 1254,
    RemoveAll = 1282,
    Convert = 1099,
    FormatLabel = 1269,
    FormatList = 1106,
    QualityLabel = 1270,
    QualityList = 1066,
    SizeLabel = 1271,
    SizeList = 1063,
    FrameRateLabel = 1272,
    FrameRateList = 1065,
    AudioQualityLabel = 1273,
    AudioQualityList = 1070,
    SampleRateLabel = 1265,
    SampleRateList = 1067,
    KeepDate = 1291,
    CopyFit = 1292,
    OutputLabel = 1276,
    OutputFolder = 1077,
    Browse = 1076,
    OpenFolder = 1286,
    AddingLine = 1400,
};

using MainControlRow = ControlRow<MainControl, MainWindowTexts>;

namespace mainwindowcontrols {

using enum MainControl;
using Kind = ControlKind;
using T = MainWindowTexts;
constexpr AnchorMode Stay = AnchorMode::Stay;
constexpr AnchorMode Move = AnchorMode::Move;
constexpr AnchorMode Stretch = AnchorMode::Stretch;

// The captions' ink on the blue buttons, and its shadow.
inline constexpr QColor kInk(20, 55, 105);
inline constexpr QColor kInkShadow(255, 255, 255, 170);

// In the order the controls are made: the group box first, so that the
// panel's controls lie above it; the adding line last. The list stretches,
// the buttons beside it follow the right edge, the panel and the output row
// the bottom edge (the panel's left column keeps its place in the group box,
// its right column keeps to the box's right edge), and Convert the
// bottom-right corner. Tab goes through the list, Add, Remove, Remove All,
// the adding line's Cancel (while it shows), the help link, the panel's lists
// row by row, the check boxes, the output field, Browse, Find Target, Start.
inline constexpr std::array kTable = std::to_array<MainControlRow>({
    MainControlRow(PanelGroup, Kind::GroupBox, {6, 145, 314, 94}).Anchored(Stretch, Move).Shows(&T::panelTitle),
    MainControlRow(FileList, Kind::CheckList, {6, 0, 316, 138})
        .Anchored(Stretch, Stretch)
        .Tab(1, "fileList")
        .Tip(&T::tipDropFiles)
        .Spoken(&T::nameFileList, &T::describeFileList,
                {&T::keyCheck, &T::keySelectAll, &T::keyRemoveSelected, &T::keyPreview}),
    MainControlRow(HelpLink, Kind::Link, {330, 3, 56, 8})
        .Anchored(Move, Stay)
        .Tab(6, "helpLink")
        .Shows(&T::helpLinkText)
        .Spoken(&T::helpLinkText, &T::describeHelpLink, {&T::keyHelp}),
    MainControlRow(AddFiles, Kind::PictureButton, {323, 26, 63, 26})
        .Anchored(Move, Stay)
        .Tab(2, "addButton")
        .Shows(&T::buttonAdd)
        .Tip(&T::tipAddFiles, &T::keyAddFiles)
        .Spoken(&T::buttonAdd)
        .Looks({336, 178, {QRectF(48, 0, 58, 46), 18, kInk, kInkShadow}}),
    MainControlRow(RemoveSelected, Kind::PictureButton, {323, 54, 63, 27})
        .Anchored(Move, Stay)
        .Tab(3, "removeButton")
        .Shows(&T::buttonRemove)
        .Tip(&T::tipRemoveSelected, &T::keyRemoveSelected)
        .Spoken(&T::buttonRemove)
        .Looks({340, 331, {QRectF(40, 0, 66, 46), 15, kInk, kInkShadow}}),
    MainControlRow(RemoveAll, Kind::PictureButton, {323, 82, 63, 26})
        .Anchored(Move, Stay)
        .Tab(4, "removeAllButton")
        .Shows(&T::buttonRemoveAll)
        .Tip(&T::tipRemoveAll)
        .Spoken(&T::buttonRemoveAll)
        .Looks({341, 214, {QRectF(38, 0, 70, 46), 12, kInk, kInkShadow}}),
    // White on the green disc, under the play sign.
    MainControlRow(Convert, Kind::PictureButton, {330, 189, 56, 54})
        .Anchored(Move, Move)
        .Tab(18, "startButton")
        .Shows(&T::buttonStart)
        .Tip(&T::tipConvert, &T::keyStart)
        .Spoken(&T::buttonStart)
        .Looks({338, 295, {QRectF(0, 50, 90, 24), 16, QColor(255, 255, 255), QColor(0, 60, 10, 160)}}),
    // The panel: two columns of three labelled lists inside the group box;
    // the left lists are wider for the format entry. Each label names its list.
    MainControlRow(FormatLabel, Kind::DragLabel, {12, 159, 48, 13})
        .Anchored(Stay, Move)
        .Shows(&T::labelFormat)
        .Labels(FormatList),
    MainControlRow(FormatList, Kind::DropDownList, {61, 159, 122, 13}).Anchored(Stay, Move).Tab(7, "formatList"),
    MainControlRow(QualityLabel, Kind::DragLabel, {12, 184, 48, 13})
        .Anchored(Stay, Move)
        .Shows(&T::labelQuality)
        .Labels(QualityList),
    MainControlRow(QualityList, Kind::DropDownList, {61, 184, 122, 13})
        .Anchored(Stay, Move)
        .Tab(9, "qualityList")
        .Tip(&T::tipQuality),
    MainControlRow(SizeLabel, Kind::DragLabel, {12, 209, 48, 13})
        .Anchored(Stay, Move)
        .Shows(&T::labelSize)
        .Labels(SizeList),
    MainControlRow(SizeList, Kind::DropDownList, {61, 209, 122, 13}).Anchored(Stay, Move).Tab(11, "sizeList"),
    MainControlRow(FrameRateLabel, Kind::DragLabel, {189, 159, 58, 13})
        .Anchored(Move, Move)
        .Shows(&T::labelFrameRate)
        .Labels(FrameRateList),
    MainControlRow(FrameRateList, Kind::DropDownList, {248, 159, 67, 13}).Anchored(Move, Move).Tab(8, "frameRateList"),
    MainControlRow(AudioQualityLabel, Kind::DragLabel, {189, 184, 58, 13})
        .Anchored(Move, Move)
        .Shows(&T::labelAudioQuality)
        .Labels(AudioQualityList),
    MainControlRow(AudioQualityList, Kind::DropDownList, {248, 184, 67, 13})
        .Anchored(Move, Move)
        .Tab(10, "audioQualityList")
        .Tip(&T::tipQuality),
    MainControlRow(SampleRateLabel, Kind::DragLabel, {189, 209, 58, 13})
        .Anchored(Move, Move)
        .Shows(&T::labelSampleRate)
        .Labels(SampleRateList),
    MainControlRow(SampleRateList, Kind::DropDownList, {248, 209, 67, 13})
        .Anchored(Move, Move)
        .Tab(12, "sampleRateList"),
    // Below the lists, side by side across the box; FitPanelToTexts puts the
    // second under the right column, or shares the row by their texts. The
    // check box's name is its text; its tooltip says what it does.
    MainControlRow(KeepDate, Kind::CheckBox, {12, 224, 149, 12})
        .Anchored(Stay, Move)
        .Tab(13, "keepDateBox")
        .Shows(&T::keepDateBox),
    MainControlRow(CopyFit, Kind::CheckBox, {165, 224, 149, 12})
        .Anchored(Move, Move)
        .Tab(14, "copyFitBox")
        .Shows(&T::copyFitBox)
        .Tip(&T::tipCopyFit),
    // The folder field's text box reads its label too.
    MainControlRow(OutputLabel, Kind::DragLabel, {8, 249, 30, 8})
        .Anchored(Stay, Move)
        .Shows(&T::labelOutput)
        .Labels(OutputFolder),
    MainControlRow(OutputFolder, Kind::FolderField, {40, 247, 193, 12}).Anchored(Stretch, Move).Tab(15, "outputFolder"),
    MainControlRow(Browse, Kind::PictureButton, {235, 244, 37, 17})
        .Anchored(Move, Move)
        .Tab(16, "browseButton")
        .Shows(&T::buttonBrowse)
        .Tip(&T::tipBrowse)
        .Spoken(&T::buttonBrowse)
        .Looks({337, 335, {QRectF(0, 0, 65, 29), 12, kInk, kInkShadow}}),
    MainControlRow(OpenFolder, Kind::PictureButton, {270, 244, 57, 17})
        .Anchored(Move, Move)
        .Tab(17, "findTargetButton")
        .Shows(&T::buttonFindTarget)
        .Tip(&T::tipFindTarget)
        .Spoken(&T::buttonFindTarget)
        .Looks({339, 268, {QRectF(28, 0, 66, 29), 11, kInk, kInkShadow}}),
    // Beside the list in the free space below Remove All; its tooltip and
    // its place in Tab's way are its Cancel button's.
    MainControlRow(AddingLine, Kind::AddingLine, {323, 112, 63, 40})
        .Anchored(Move, Stay)
        .Tab(5, "addingLine")
        .Tip(&T::tipCancelAdding, &T::keyCancelAdding)
        .Spoken(&T::nameAddingLine, &T::describeAddingLine, {&T::keyCancelAdding}),
});

}  // namespace mainwindowcontrols

inline constexpr const auto& kMainWindowControls = mainwindowcontrols::kTable;
