#pragma once

// A dialog laid out from a template: a fixed client size and every control at
// its template rectangle, both in dialog units of the template's font. Each
// control keeps its template id so that handlers and tests find it by id.

#include <QDialog>
#include <QHash>

#include "DialogUnits.h"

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

    // The id a control was placed with; 0 for anything else.
    static int controlId(const QWidget* control);

    const DialogBaseUnits& baseUnits() const { return baseUnits_; }

private:
    DialogBaseUnits baseUnits_;
    QHash<int, QWidget*> controls_;
};
