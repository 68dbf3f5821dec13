#include "TemplateDialog.h"

#include <QVariant>

namespace {

constexpr const char* kControlIdProperty = "controlId";

}  // namespace

TemplateDialog::TemplateDialog(const QString& fontFace, int fontPointSize, QSize sizeInDialogUnits, QWidget* parent)
    : QDialog(parent)
{
    const QFont font = DialogFont(fontFace, fontPointSize);
    setFont(font);
    baseUnits_ = MeasureDialogBaseUnits(font);
    setFixedSize(DialogUnitsToPixels(sizeInDialogUnits, baseUnits_));
    setSizeGripEnabled(false);
}

void TemplateDialog::placeControl(int id, QWidget* control, const QRect& dialogUnits)
{
    control->setGeometry(DialogUnitsToPixels(dialogUnits, baseUnits_));
    control->setProperty(kControlIdProperty, id);
    controls_.insert(id, control);
}

QWidget* TemplateDialog::controlById(int id) const
{
    return controls_.value(id, nullptr);
}

int TemplateDialog::controlId(const QWidget* control)
{
    if (control == nullptr) {
        return 0;
    }
    return control->property(kControlIdProperty).toInt();
}
