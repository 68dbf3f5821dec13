// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class TemplateDialog;

// Lets the main window grow and anchors its controls: the list stretches,
// the buttons beside it follow the right edge, the parameter panel and the
// output row follow the bottom edge, and Convert the bottom-right corner.
// Call once, at the template size, after the texts are in place.
void AnchorMainWindowControls(TemplateDialog& window);
