// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QApplication;

// The test program's QApplication. The program's own main() makes it before
// any test runs and destroys it before the process's exit handlers, which
// Qt's test input devices need.
QApplication& TestApplication();
