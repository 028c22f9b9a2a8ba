// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology learns of the controls the user cannot see (hidden, or covered whole by
// another).

#include <QAccessible>

class QWidget;

namespace platform {

// What an assistive technology learns of a control the user cannot see (hidden, or covered whole by
// another) is what the user sees: nothing shown, nothing to focus.
void ReportWhatTheUserSees(QAccessible::State& state, const QWidget* control);

// Tells assistive technology which shown controls under area have come to lie covered by another, or
// uncovered, since it was last told (Qt tells it of controls shown and hidden, not of covering).
void ReportCoverageForScreenReaders(QWidget* area);

}  // namespace platform
