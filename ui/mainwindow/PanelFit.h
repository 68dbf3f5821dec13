// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class TemplateDialog;

// Once the panel's labels and lists hold their texts: the widths of each row
// of the panel, label and list, left and right, shared out so that every
// label and every list entry shows whole, within the group box (SharedWidths.h);
// then the check boxes below them, the second under the right column where
// both texts fit so.
void FitPanelToTexts(TemplateDialog& dialog);
