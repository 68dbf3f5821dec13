// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A window's controls as one table: each row holds everything about one
// control (its id, its class, its rectangle, the edges it follows, its place
// in Tab's way through the window, the language texts it shows and that
// tell of it, and a picture button's look). Building the window, anchoring,
// tab order, texts, accessible names and looks all read the same rows.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ImageButton.h"
#include "platform/ControlAnchors.h"
#include "platform/TemplateDialog.h"
#include "ui/common/DisplayText.h"

// What a row's control is, and how it is made.
enum class ControlKind {
    CheckList,      // the file list (CheckListView)
    PictureButton,  // a button drawn from pictures (ImageButton), with its look
    PushButton,     // a plain push button that Enter does not press
    Link,           // the help link (LinkLabel)
    GroupBox,       // a frame with a title; takes no clicks
    DragLabel,      // a static text that takes no clicks, so a press on it drags the window
    Label,          // a line of text
    WrappedLabel,   // text that wraps onto further lines
    FlashLine,      // a line of text that can flash (FlashLabel)
    TimeLeft,       // a line of text at the right end
    DropDownList,   // a list to choose from, as wide as its entries need
    ChoiceList,     // a plain list to choose from
    FolderField,    // a text field with a list of folders
    CheckBox,       // a check box
    Bar,            // a progress bar from 0 to 100 without a text
    AddingLine,     // the line that tells how an adding goes, with its Cancel button
};

// The pictures a picture button shows and where its caption sits on them.
// The pictures come from tools/make-art; the captions' places match the free
// space it leaves beside each icon.
struct ButtonLook {
    int hoverId = 0;
    int normalId = 0;
    ButtonCaption caption;
};

// One control of a window whose texts come in a `Texts` store (its fields
// are the language file's texts, LanguageTexts.h). A row is its id, kind and
// rectangle, then what else it has:
//   MainControlRow(Id, Kind, {x, y, width, height}).Anchored(Move, Stay).Tab(2, "addButton")
template <typename Id, typename Texts>
struct ControlRow {
    using Text = std::string Texts::*;

    Id id{};
    ControlKind kind = ControlKind::Label;
    QRect place;           // in dialog units, at the template size
    ControlAnchor anchor;  // which edges it follows when the window grows
    int tabPlace = 0;      // its place in Tab's way through the window; 0: Tab passes it by
    std::string_view objectName;
    Text text = nullptr;         // caption, label, title or check box text
    Text tip = nullptr;          // tooltip; it describes the control unless `description` does
    Text tipKey = nullptr;       // the shortcut key that the tooltip names
    Text spokenName = nullptr;   // the name a screen reader tells
    Text description = nullptr;  // what a screen reader tells of it, with `describedKeys` as %1...
    std::array<Text, 4> describedKeys{};
    std::optional<Id> labels;  // a label: the control it names
    std::optional<ButtonLook> look;

    constexpr ControlRow(Id control, ControlKind controlKind, QRect dialogUnits)
        : id(control), kind(controlKind), place(dialogUnits)
    {
    }
    constexpr ControlRow Anchored(AnchorMode horizontal, AnchorMode vertical) const
    {
        ControlRow row = *this;
        row.anchor = {horizontal, vertical};
        return row;
    }
    constexpr ControlRow Tab(int place, std::string_view name = {}) const
    {
        ControlRow row = *this;
        row.tabPlace = place;
        row.objectName = name;
        return row;
    }
    constexpr ControlRow Shows(Text shown) const
    {
        ControlRow row = *this;
        row.text = shown;
        return row;
    }
    constexpr ControlRow Tip(Text tooltip, Text key = nullptr) const
    {
        ControlRow row = *this;
        row.tip = tooltip;
        row.tipKey = key;
        return row;
    }
    constexpr ControlRow Spoken(Text name, Text told = nullptr, std::array<Text, 4> keys = {}) const
    {
        ControlRow row = *this;
        row.spokenName = name;
        row.description = told;
        row.describedKeys = keys;
        return row;
    }
    constexpr ControlRow Labels(Id named) const
    {
        ControlRow row = *this;
        row.labels = named;
        return row;
    }
    constexpr ControlRow Looks(ButtonLook buttonLook) const
    {
        ControlRow row = *this;
        row.look = buttonLook;
        return row;
    }
};

// Makes a control of this kind with `parent` as its parent.
QWidget* MakeControl(ControlKind kind, QWidget& parent);
// Shows `text` on the control: its caption, label, title or box text.
void SetControlText(QWidget& control, ControlKind kind, const QString& text);
// The part of the control that takes the focus and shows the tooltip: the
// adding line's Cancel button, else the control itself.
QWidget& PressablePart(QWidget& control, ControlKind kind);
// A language text with its placeholders %1..%4 filled in (a row describes
// at most four keys); a text the file lacks stays empty.
QString FilledText(const std::string& text, const std::vector<QString>& values);

// Creates every control of the table in the dialog, in the table's order
// (the later ones lie above the earlier ones), at its rectangle.
template <typename Rows>
void BuildControls(TemplateDialog& dialog, const Rows& rows)
{
    for (const auto& row : rows) {
        QWidget* control = MakeControl(row.kind, dialog);
        if (!row.objectName.empty()) {
            control->setObjectName(QString::fromLatin1(row.objectName.data(), row.objectName.size()));
        }
        dialog.placeControl(static_cast<int>(row.id), control, row.place);
    }
}

// Lets the dialog grow, each control following its anchor. Call once, at the
// template size, after the texts are in place.
template <typename Rows>
void AnchorControls(TemplateDialog& dialog, const Rows& rows)
{
    dialog.allowGrowing();
    for (const auto& row : rows) {
        dialog.anchorControl(static_cast<int>(row.id), row.anchor);
    }
}

// Tab's way through the controls by their places, and each label the buddy
// of the control it names (which is how a screen reader on this desktop
// learns a list's label).
template <typename Rows>
void SetTabOrder(TemplateDialog& dialog, const Rows& rows)
{
    std::vector<const typename Rows::value_type*> stops;
    for (const auto& row : rows) {
        if (row.tabPlace > 0) {
            stops.push_back(&row);
        }
    }
    std::sort(stops.begin(), stops.end(), [](const auto* a, const auto* b) { return a->tabPlace < b->tabPlace; });
    QWidget* before = nullptr;
    for (const auto* stop : stops) {
        QWidget& part = PressablePart(*dialog.controlById(stop->id), stop->kind);
        if (before != nullptr) {
            QWidget::setTabOrder(before, &part);
        }
        before = &part;
    }
    for (const auto& row : rows) {
        if (row.labels) {
            dialog.control<QLabel>(row.id)->setBuddy(dialog.controlById(*row.labels));
        }
    }
}

// Every control's text from the store.
template <typename Rows, typename Texts>
void ApplyControlTexts(TemplateDialog& dialog, const Rows& rows, const Texts& texts)
{
    for (const auto& row : rows) {
        if (row.text != nullptr) {
            SetControlText(*dialog.controlById(row.id), row.kind, Text(texts.*row.text));
        }
    }
}

// The tooltips (those with a shortcut name its key through `tipWithKey`,
// "%1 (%2)"), and the names and descriptions a screen reader tells. A
// label's text also names the text box of the control it names. After the
// controls have their texts.
template <typename Rows, typename Texts>
void ApplySpokenTexts(TemplateDialog& dialog, const Rows& rows, const Texts& texts, const std::string& tipWithKey)
{
    for (const auto& row : rows) {
        QWidget& control = *dialog.controlById(row.id);
        if (row.tip != nullptr) {
            QString tip = Text(texts.*row.tip);
            if (row.tipKey != nullptr && !tipWithKey.empty()) {
                tip = FilledText(tipWithKey, {tip, Text(texts.*row.tipKey)});
            }
            QWidget& tipped = PressablePart(control, row.kind);
            tipped.setToolTip(tip);
            if (&tipped != &control || row.description == nullptr) {
                tipped.setAccessibleDescription(tip);
            }
        }
        if (row.spokenName != nullptr) {
            control.setAccessibleName(Text(texts.*row.spokenName));
        }
        if (row.description != nullptr) {
            std::vector<QString> keys;
            for (const auto key : row.describedKeys) {
                if (key != nullptr) {
                    keys.push_back(Text(texts.*key));
                }
            }
            control.setAccessibleDescription(FilledText(texts.*row.description, keys));
        }
        if (row.labels) {
            if (auto* field = dialog.control<QComboBox>(*row.labels);
                field != nullptr && field->lineEdit() != nullptr) {
                field->lineEdit()->setAccessibleName(dialog.control<QLabel>(row.id)->text());
            }
        }
    }
}

// Each picture button's pictures (the pressed one is the normal one) and
// its caption's place.
template <typename Rows>
void ApplyButtonLooks(TemplateDialog& dialog, const Rows& rows)
{
    for (const auto& row : rows) {
        if (row.look) {
            auto* button = dialog.control<ImageButton>(row.id);
            button->LoadStateBitmaps(row.look->hoverId, row.look->normalId, row.look->normalId);
            button->SetCaption(row.look->caption);
        }
    }
}
