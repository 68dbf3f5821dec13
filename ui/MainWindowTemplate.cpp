// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <array>
#include <vector>

#include "CheckListView.h"
#include "ImageButton.h"
#include "LinkLabel.h"
#include "MainWindowIds.h"
#include "SharedWidths.h"
#include "TemplateDialog.h"

namespace {

using namespace mainwindowids;

void AddButton(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    dialog.placeControl(id, new ImageButton(&dialog), dialogUnits);
}

void AddLabel(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    auto* label = new QLabel(&dialog);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Static texts take no clicks, so a press on them drags the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    dialog.placeControl(id, label, dialogUnits);
}

void AddDropDownList(TemplateDialog& dialog, int id, QRect dialogUnits)
{
    auto* list = new QComboBox(&dialog);
    list->setEditable(false);
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dialog.placeControl(id, list, dialogUnits);
}

// The panel's rows, left to right: label, list, label, list.
constexpr std::array<std::array<int, 4>, 3> kPanelRows = {{
    {kFormatLabel, kFormatList, kFrameRateLabel, kFrameRateList},
    {kQualityLabel, kQualityList, kAudioQualityLabel, kAudioQualityList},
    {kSizeLabel, kSizeList, kSampleRateLabel, kSampleRateList},
}};

// The width a control needs to show its text, or every entry, whole.
int NeededWidth(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->fontMetrics().horizontalAdvance(label->text()) + label->width() - label->contentsRect().width();
    }
    const auto* list = qobject_cast<const QComboBox*>(&control);
    if (list == nullptr) {
        return control.width();
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    // The frame and the arrow around the text field; the label is drawn a
    // pixel in from each side of the field.
    const int chrome =
        list->width() -
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    int widest = 0;
    for (int entry = 0; entry < list->count(); ++entry) {
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(entry)));
    }
    return widest + 2 + chrome;
}

// The check boxes below the lists, once the rows are fitted: the second
// starts under the right column's labels where both texts have room so;
// else their row is shared out by their texts. The gap between them stays.
void FitCheckBoxes(TemplateDialog& dialog)
{
    QWidget& first = *dialog.controlById(kKeepDate);
    QWidget& second = *dialog.controlById(kCopyFit);
    const int gap = second.x() - first.x() - first.width();
    const int left = first.x();
    const int right = second.x() + second.width();
    const int firstNeeds = first.sizeHint().width();
    const int secondNeeds = second.sizeHint().width();
    int secondX = dialog.controlById(kFrameRateLabel)->x();
    if (firstNeeds > secondX - gap - left || secondNeeds > right - secondX) {
        const std::vector<int> fitted = FitSharedWidths({first.width(), second.width()}, {firstNeeds, secondNeeds});
        secondX = left + fitted[0] + gap;
    }
    first.setGeometry(left, first.y(), secondX - gap - left, first.height());
    second.setGeometry(secondX, second.y(), right - secondX, second.height());
}

// Each row of the panel, label and list, left and right, shared out so that
// every label and every entry shows whole.
void FitPanelRows(TemplateDialog& dialog)
{
    std::vector<int> widths(4, 0);
    std::vector<int> needed(4, 0);
    for (std::size_t column = 0; column < 4; ++column) {
        widths[column] = dialog.controlById(kPanelRows[0][column])->width();
        for (const auto& row : kPanelRows) {
            needed[column] = std::max(needed[column], NeededWidth(*dialog.controlById(row[column])));
        }
    }
    const std::vector<int> fitted = FitSharedWidths(widths, needed);
    if (fitted == widths) {
        return;
    }
    // The gaps between the columns stay as the template has them.
    std::vector<int> gaps(4, 0);
    for (std::size_t column = 1; column < 4; ++column) {
        const QRect before = dialog.controlById(kPanelRows[0][column - 1])->geometry();
        gaps[column] = dialog.controlById(kPanelRows[0][column])->x() - before.x() - before.width();
    }
    for (const auto& row : kPanelRows) {
        int x = dialog.controlById(row[0])->x();
        for (std::size_t column = 0; column < 4; ++column) {
            QWidget& control = *dialog.controlById(row[column]);
            x += gaps[column];
            control.setGeometry(x, control.y(), fitted[column], control.height());
            x += fitted[column];
        }
    }
}

}  // namespace

void FitPanelToTexts(TemplateDialog& dialog)
{
    FitPanelRows(dialog);
    FitCheckBoxes(dialog);
}

void BuildMainWindowTemplate(TemplateDialog& dialog)
{
    // Every text comes from the language file once the window has read it.
    // The group box comes first so that the panel's controls lie above it.
    auto* group = new QGroupBox(&dialog);
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    dialog.placeControl(kPanelGroup, group, QRect(6, 145, 314, 94));

    dialog.placeControl(kFileList, new CheckListView(&dialog), QRect(6, 0, 316, 138));
    dialog.placeControl(kHelpLink, new LinkLabel(&dialog), QRect(330, 3, 56, 8));

    AddButton(dialog, kAddFiles, QRect(323, 26, 63, 26));
    AddButton(dialog, kRemoveSelected, QRect(323, 54, 63, 27));
    AddButton(dialog, kRemoveAll, QRect(323, 82, 63, 26));
    AddButton(dialog, kConvert, QRect(330, 189, 56, 54));

    // The panel: two columns of three labelled lists inside the group box;
    // the left lists are wider for the format entry.
    constexpr int kRowTop[3] = {159, 184, 209};
    const QRect leftLabel(12, 0, 48, 13);
    const QRect leftList(61, 0, 122, 13);
    const QRect rightLabel(189, 0, 58, 13);
    const QRect rightList(248, 0, 67, 13);
    const auto at = [&kRowTop](const QRect& rect, int row) { return rect.translated(0, kRowTop[row]); };
    AddLabel(dialog, kFormatLabel, at(leftLabel, 0));
    AddDropDownList(dialog, kFormatList, at(leftList, 0));
    AddLabel(dialog, kQualityLabel, at(leftLabel, 1));
    AddDropDownList(dialog, kQualityList, at(leftList, 1));
    AddLabel(dialog, kSizeLabel, at(leftLabel, 2));
    AddDropDownList(dialog, kSizeList, at(leftList, 2));
    AddLabel(dialog, kFrameRateLabel, at(rightLabel, 0));
    AddDropDownList(dialog, kFrameRateList, at(rightList, 0));
    AddLabel(dialog, kAudioQualityLabel, at(rightLabel, 1));
    AddDropDownList(dialog, kAudioQualityList, at(rightList, 1));
    AddLabel(dialog, kSampleRateLabel, at(rightLabel, 2));
    AddDropDownList(dialog, kSampleRateList, at(rightList, 2));
    // Below the lists, side by side across the box; FitPanelToTexts puts
    // the second under the right column, or shares the row by their texts.
    dialog.placeControl(kKeepDate, new QCheckBox(&dialog), QRect(12, 224, 149, 12));
    dialog.placeControl(kCopyFit, new QCheckBox(&dialog), QRect(165, 224, 149, 12));

    AddLabel(dialog, kOutputLabel, QRect(8, 249, 30, 8));
    auto* folder = new QComboBox(&dialog);
    folder->setEditable(true);
    folder->setInsertPolicy(QComboBox::NoInsert);
    dialog.placeControl(kOutputFolder, folder, QRect(40, 247, 193, 12));
    AddButton(dialog, kBrowse, QRect(235, 244, 37, 17));
    AddButton(dialog, kOpenFolder, QRect(270, 244, 57, 17));
}
