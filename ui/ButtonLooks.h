// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window's picture buttons: which pictures each shows and where its
// caption sits on them. The pictures come from tools/make-art; the captions'
// places match the free space it leaves beside each icon.

#include "ImageButton.h"

struct ButtonLook {
    int hoverId = 0;
    int normalId = 0;
    ButtonCaption caption;
};

// The look of the button with this control id; no pictures for any other id.
ButtonLook LookOfButton(int controlId);
