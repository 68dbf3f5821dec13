// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A dialog laid out from a template: the client size and every control at
// its template rectangle, both in dialog units of the template's font. Each
// control keeps its template id so that handlers and tests find it by id.
// The size is fixed unless the dialog allows growing; then the template size
// is the smallest, and anchored controls follow the edges they are anchored to.

#include <QDialog>
#include <QHash>

#include <type_traits>
#include <vector>

#include "platform/ControlAnchors.h"
#include "platform/DialogUnits.h"

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    TemplateDialog(const QString& fontFace, int fontPointSize, QSize sizeInDialogUnits, QWidget* parent = nullptr);

    // Places a control (made with this dialog as its parent) and records its id.
    void placeControl(int id, QWidget* control, const QRect& dialogUnits);

    QWidget* controlById(int id) const;
    template <typename Control>
    Control* control(int id) const
    {
        return qobject_cast<Control*>(controlById(id));
    }
    // A window's ids as an enum of its own, valued as the template's ids.
    template <typename Id>
    requires std::is_enum_v<Id> QWidget* controlById(Id id) const { return controlById(static_cast<int>(id)); }
    template <typename Control, typename Id>
    requires std::is_enum_v<Id> Control* control(Id id) const
    {
        return qobject_cast<Control*>(controlById(static_cast<int>(id)));
    }

    // The id a control was placed with; 0 for anything else.
    static int controlId(const QWidget* control);

    const DialogBaseUnits& baseUnits() const { return baseUnits_; }
    QSize templateSize() const { return templateSize_; }

    // The user may make the dialog larger than the template, never smaller.
    void allowGrowing();
    // Call at the template size: the control's rectangle now is where it
    // sits at that size (a text may have made it taller than its template
    // rectangle); in a larger dialog it follows the anchor.
    void anchorControl(int id, const ControlAnchor& anchor);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored {
        QWidget* control = nullptr;
        QRect templateRect;
        ControlAnchor anchor;
    };

    DialogBaseUnits baseUnits_;
    QSize templateSize_;
    QHash<int, QWidget*> controls_;
    std::vector<Anchored> anchored_;
};
