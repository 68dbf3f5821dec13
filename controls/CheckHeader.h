// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The header of CheckListView: column 0 carries a check box image that checks
// or unchecks every row with one click. Image indexes follow the list's state
// image convention: 0 empty, 1 unchecked, 2 checked.

#include <QHeaderView>
#include <QPixmap>
#include <array>

class CheckListView;

class CheckHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CheckHeader(CheckListView& list);

    // Cuts the 48x16 strip into three 16-pixel images; magenta is transparent.
    void SetImageList(const QPixmap& strip);

    int GetItemImage() const { return image_; }
    void SetItemImage(int image);
    bool IsImageShown() const { return imageShown_; }
    void ShowImage(bool shown);

    // What assistive technology tells of the box: the header's own name and
    // description, and the description of column 0's header cell (the
    // cell a screen reader reads in the list).
    void SetSpokenTexts(const QString& name, const QString& description);

    // The header's click notification; only after the list made the header
    // ready. A click on column 0 flips the box and sets every row to match.
    void OnItemClick(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyImage();

    CheckListView& list_;
    std::array<QPixmap, 3> images_{};
    int image_ = 0;
    bool imageShown_ = false;
    int pressedSection_ = -1;
    bool resizedSincePress_ = false;
};
