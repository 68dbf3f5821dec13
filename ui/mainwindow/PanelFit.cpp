// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mainwindow/PanelFit.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/TemplateDialog.h"
#include "ui/common/SharedWidths.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

// The panel's rows, left to right: label, list, label, list.
constexpr std::array<std::array<MainControl, 4>, 3> kPanelRows = {{
    {MainControl::FormatLabel, MainControl::FormatList, MainControl::FrameRateLabel, MainControl::FrameRateList},
    {MainControl::QualityLabel, MainControl::QualityList, MainControl::AudioQualityLabel,
     MainControl::AudioQualityList},
    {MainControl::SizeLabel, MainControl::SizeList, MainControl::SampleRateLabel, MainControl::SampleRateList},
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
    QWidget& first = *dialog.controlById(MainControl::KeepDate);
    QWidget& second = *dialog.controlById(MainControl::CopyFit);
    const int gap = second.x() - first.x() - first.width();
    const int left = first.x();
    const int right = second.x() + second.width();
    const int firstNeeds = first.sizeHint().width();
    const int secondNeeds = second.sizeHint().width();
    int secondX = dialog.controlById(MainControl::FrameRateLabel)->x();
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
