#include "MainWindowTemplate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "CheckListView.h"
#include "ImageButton.h"
#include "LinkLabel.h"
#include "MainWindowIds.h"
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

}  // namespace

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

    AddLabel(dialog, kOutputLabel, QRect(8, 249, 30, 8));
    auto* folder = new QComboBox(&dialog);
    folder->setEditable(true);
    folder->setInsertPolicy(QComboBox::NoInsert);
    dialog.placeControl(kOutputFolder, folder, QRect(40, 247, 193, 12));
    AddButton(dialog, kBrowse, QRect(235, 244, 37, 17));
    AddButton(dialog, kOpenFolder, QRect(270, 244, 57, 17));
}
