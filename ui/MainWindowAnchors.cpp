// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowAnchors.h"

#include "AddingStatusLine.h"
#include "MainWindowIds.h"
#include "TemplateDialog.h"

namespace {

using namespace mainwindowids;

struct ControlPlace {
    int id = 0;
    ControlAnchor anchor;
};

constexpr AnchorMode kStay = AnchorMode::Stay;
constexpr AnchorMode kMove = AnchorMode::Move;
constexpr AnchorMode kStretch = AnchorMode::Stretch;

// The panel's left column keeps its place in the group box; its right
// column keeps to the box's right edge.
constexpr ControlPlace kPlaces[] = {
    {kFileList, {kStretch, kStretch}},
    {kHelpLink, {kMove, kStay}},
    {kAddFiles, {kMove, kStay}},
    {kRemoveSelected, {kMove, kStay}},
    {kRemoveAll, {kMove, kStay}},
    {AddingStatusLine::kControlId, {kMove, kStay}},
    {kConvert, {kMove, kMove}},
    {kPanelGroup, {kStretch, kMove}},
    {kFormatLabel, {kStay, kMove}},
    {kFormatList, {kStay, kMove}},
    {kQualityLabel, {kStay, kMove}},
    {kQualityList, {kStay, kMove}},
    {kSizeLabel, {kStay, kMove}},
    {kSizeList, {kStay, kMove}},
    {kFrameRateLabel, {kMove, kMove}},
    {kFrameRateList, {kMove, kMove}},
    {kAudioQualityLabel, {kMove, kMove}},
    {kAudioQualityList, {kMove, kMove}},
    {kSampleRateLabel, {kMove, kMove}},
    {kSampleRateList, {kMove, kMove}},
    {kKeepDate, {kStay, kMove}},  // below the lists
    {kCopyFit, {kMove, kMove}},   // below the lists, under the right column
    {kOutputLabel, {kStay, kMove}},
    {kOutputFolder, {kStretch, kMove}},
    {kBrowse, {kMove, kMove}},
    {kOpenFolder, {kMove, kMove}},
};

}  // namespace

void AnchorMainWindowControls(TemplateDialog& window)
{
    window.allowGrowing();
    for (const ControlPlace& place : kPlaces) {
        window.anchorControl(place.id, place.anchor);
    }
}
