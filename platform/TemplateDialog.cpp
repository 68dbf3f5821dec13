// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TemplateDialog.h"

#include <QResizeEvent>
#include <QVariant>

namespace {

// Dynamic property name under which placeControl stores each control's id; controlId reads it
// back.
constexpr const char* kControlIdProperty = "controlId";

}  // namespace

// The font is set before measuring, so the base units, and with them every pixel size, come from
// the template's font. The dialog starts fixed at the template size.
TemplateDialog::TemplateDialog(const QString& fontFace, int fontPointSize, QSize sizeInDialogUnits, QWidget* parent)
    : QDialog(parent)
{
    const QFont font = DialogFont(fontFace, fontPointSize);
    setFont(font);
    baseUnits_ = MeasureDialogBaseUnits(font);
    templateSize_ = DialogUnitsToPixels(sizeInDialogUnits, baseUnits_);
    setFixedSize(templateSize_);
    setSizeGripEnabled(false);
}

void TemplateDialog::allowGrowing()
{
    setMinimumSize(templateSize_);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TemplateDialog::anchorControl(int id, const ControlAnchor& anchor)
{
    QWidget* control = controlById(id);
    if (control == nullptr) {
        return;
    }
    // Records the control's current geometry, not its template rectangle, as its rectangle at the
    // template size; an unknown id is ignored.
    anchored_.push_back({control, control->geometry(), anchor});
}

void TemplateDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Each anchored control is recomputed from its rectangle at the template size, so where it
    // ends up depends only on the new size.
    for (const Anchored& anchored : anchored_) {
        anchored.control->setGeometry(
            AnchoredRect(anchored.templateRect, templateSize_, event->size(), anchored.anchor));
    }
}

void TemplateDialog::placeControl(int id, QWidget* control, const QRect& dialogUnits)
{
    control->setGeometry(DialogUnitsToPixels(dialogUnits, baseUnits_));
    control->setProperty(kControlIdProperty, id);
    controls_.insert(id, control);
}

QWidget* TemplateDialog::controlById(int id) const
{
    // An unknown id gives nullptr; placing a second control with the same id replaces the earlier
    // entry.
    return controls_.value(id, nullptr);
}

int TemplateDialog::controlId(const QWidget* control)
{
    if (control == nullptr) {
        return 0;
    }
    // A widget that never got the property converts to 0.
    return control->property(kControlIdProperty).toInt();
}
