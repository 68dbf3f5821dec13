// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/common/ControlTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include "controls/CheckListView.h"
#include "controls/FlashLabel.h"
#include "controls/LinkLabel.h"
#include "ui/adding/AddingStatusLine.h"

namespace {

// Adds vertical centring to the horizontal alignment given, and returns the same label so it can
// be made and set up in one expression.
QLabel* MakeLabel(QLabel* label, Qt::Alignment alignment)
{
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QComboBox* MakeList(QWidget& parent)
{
    auto* list = new QComboBox(&parent);
    list->setEditable(false);
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

}  // namespace

// Every control has `parent` as its Qt parent, which deletes it along with itself, so the pointer
// returned does not own the control. A kind the switch does not handle gets a plain QWidget.
QWidget* MakeControl(ControlKind kind, QWidget& parent)
{
    switch (kind) {
    case ControlKind::CheckList:
        return new CheckListView(&parent);
    case ControlKind::PictureButton:
        return new ImageButton(&parent);
    case ControlKind::PushButton: {
        auto* button = new QPushButton(&parent);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::Link:
        return new LinkLabel(&parent);
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(&parent);
        // Mouse presses pass through the frame to whatever lies under it.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case ControlKind::DragLabel: {
        QLabel* label = MakeLabel(new QLabel(&parent), Qt::AlignLeft);
        // A press passes through the label to what lies below, which is what lets it drag the
        // window.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlKind::Label:
        return MakeLabel(new QLabel(&parent), Qt::AlignLeft);
    case ControlKind::WrappedLabel: {
        QLabel* label = MakeLabel(new QLabel(&parent), Qt::AlignLeft);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::FlashLine:
        return MakeLabel(new FlashLabel(&parent), Qt::AlignLeft);
    case ControlKind::TimeLeft:
        // At the bar's right end, under it: read after the bar, as its end.
        return MakeLabel(new QLabel(&parent), Qt::AlignRight);
    case ControlKind::DropDownList:
        return MakeList(parent);
    case ControlKind::ChoiceList:
        return new QComboBox(&parent);
    case ControlKind::FolderField: {
        auto* field = new QComboBox(&parent);
        // The field is editable, but with NoInsert the text a user types is never added to the
        // list as a new entry.
        field->setEditable(true);
        field->setInsertPolicy(QComboBox::NoInsert);
        return field;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(&parent);
    case ControlKind::Bar: {
        auto* bar = new QProgressBar(&parent);
        // The range is fixed at 0..100 and the bar starts empty, so callers set a percentage.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::AddingLine:
        return new AddingStatusLine(&parent);
    }
    return new QWidget(&parent);
}

// A group box is recognised by its kind. The static_cast relies on MakeControl having made a
// QGroupBox for that kind. Buttons and labels are recognised by their runtime type. Any other
// control, such as a list or a bar, ignores the text.
void SetControlText(QWidget& control, ControlKind kind, const QString& text)
{
    if (kind == ControlKind::GroupBox) {
        static_cast<QGroupBox&>(control).setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(text);
    }
}

QWidget& PressablePart(QWidget& control, ControlKind kind)
{
    if (kind == ControlKind::AddingLine) {
        // The static_cast relies on MakeControl making an AddingStatusLine for this kind. The
        // tooltip and the Tab stop then go to its Cancel button.
        return static_cast<AddingStatusLine&>(control).CancelButton();
    }
    return control;
}

// An empty text returns an empty string before any lookup. Placeholders are filled lowest number
// first, so "%1 (%2)" with {"Add", "Ins"} gives "Add (Ins)".
QString FilledText(const std::string& text, const std::vector<QString>& values)
{
    if (text.empty()) {
        return {};
    }
    const QString pattern = Text(text);
    switch (values.size()) {
    case 0:
        return pattern;
    case 1:
        return pattern.arg(values[0]);
    case 2:
        return pattern.arg(values[0], values[1]);
    case 3:
        return pattern.arg(values[0], values[1], values[2]);
    // Values after the fourth are dropped.
    default:
        return pattern.arg(values[0], values[1], values[2], values[3]);
    }
}
