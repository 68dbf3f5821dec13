// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// At start, a job whose process died (a crash, a kill, a power loss) is
// offered for resuming, once: Resume brings its files back into the list
// with their results and goes on with the rest; Cancel forgets it.

class JobSession;
class QWidget;
struct MainWindowTexts;

void OfferInterruptedJob(QWidget& owner, const MainWindowTexts& texts, JobSession& session);
