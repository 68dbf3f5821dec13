// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/CheckHeader.h"

#include <QBitmap>
#include <QIcon>
#include <QMouseEvent>

#include "controls/CheckListView.h"

namespace {

constexpr int kImageWidth = 16;

}  // namespace

CheckHeader::CheckHeader(CheckListView& list) : QHeaderView(Qt::Horizontal, &list), list_(list)
{
    // Clicks are ours alone: the list view never selects a column or sorts.
    setSectionsClickable(false);
    setHighlightSections(false);
    // Any resize between press and release marks the press, so dragging a section edge is never
    // taken as a click.
    connect(this, &QHeaderView::sectionResized, this, [this] { resizedSincePress_ = true; });
}

void CheckHeader::SetImageList(const QPixmap& strip)
{
    for (std::size_t i = 0; i < images_.size(); ++i) {
        // Image i is the strip's columns i*16 to i*16+15 at full height; e.g. image 2 starts at x
        // 32.
        QPixmap image = strip.copy(static_cast<int>(i) * kImageWidth, 0, kImageWidth, strip.height());
        if (!image.isNull()) {
            // Magenta pixels go into the mask, so they draw as transparent.
            image.setMask(image.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
        }
        images_[i] = image;
    }
    ApplyImage();
}

void CheckHeader::SetItemImage(int image)
{
    // An unchanged image leaves the header data untouched.
    if (image_ == image) {
        return;
    }
    image_ = image;
    ApplyImage();
}

void CheckHeader::ShowImage(bool shown)
{
    imageShown_ = shown;
    ApplyImage();
}

void CheckHeader::ApplyImage()
{
    // Without a model there is no header cell to carry the icon; the next ApplyImage call after a
    // model exists sets it.
    if (model() == nullptr) {
        return;
    }
    QIcon icon;
    // A hidden image, an index outside 0 to 2 or an empty picture gives an empty icon, which
    // clears column 0's decoration.
    if (imageShown_ && image_ >= 0 && image_ < static_cast<int>(images_.size()) && !images_[image_].isNull()) {
        icon = QIcon(images_[image_]);
    }
    model()->setHeaderData(0, Qt::Horizontal, icon, Qt::DecorationRole);
}

void CheckHeader::SetSpokenTexts(const QString& name, const QString& description)
{
    setAccessibleName(name);
    setAccessibleDescription(description);
    if (model() != nullptr) {
        model()->setHeaderData(0, Qt::Horizontal, description, Qt::AccessibleDescriptionRole);
    }
}

void CheckHeader::OnItemClick(int column)
{
    if (!list_.IsHeaderReady() || column != 0) {
        return;
    }
    // Checked (2) flips to unchecked; 1, 0 or anything else flips to checked.
    const int image = image_ == 1 ? 2 : 1;
    SetItemImage(image);
    list_.SetAllRowsStateImage(image);
    // An empty list has nothing to check: its box stays unchecked.
    list_.UpdateHeaderCheck();
}

void CheckHeader::mousePressEvent(QMouseEvent* event)
{
    // Only a left press records its section; -1 makes the release fail the click test.
    pressedSection_ = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    resizedSincePress_ = false;
    QHeaderView::mousePressEvent(event);
}

void CheckHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const int section = logicalIndexAt(event->position().toPoint());
    // A click needs the left button released over the same section it was pressed on, with no
    // resize in between.
    const bool click =
        event->button() == Qt::LeftButton && !resizedSincePress_ && section >= 0 && section == pressedSection_;
    pressedSection_ = -1;
    if (click) {
        OnItemClick(section);
    }
}
