// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns of the controls beyond what Qt's own
// widgets tell it.

#include <functional>

class QAccessibleEvent;
class QWidget;

namespace vcl {

// The longest text an assistive technology may put into a text box at once (far more than a question).
inline constexpr int kLongestAccessibleInsertion = 4096;

// Makes forms known as windows, panels with a click event as push buttons, and buttons that the user
// cannot see as offering nothing; radio buttons are labelled by their own text only (not by their group
// box). The application object does it once at start-up, before any control exists.
void RegisterAccessibleControls();

// A screen reader presents a focus change only when the focus reaches an object it has not seen focused
// before; a display that changes the texts of the same controls is not one. RenewForScreenReaders gives the
// control and its children new accessible objects, the old ones gone; FocusForScreenReaders then reports
// the focus, where it lies inside the control, as a focus on the new object.
void RenewForScreenReaders(QWidget* control);
// Qt's cache of accessible objects connects a widget's destroyed signal to itself each time it registers an
// object for the widget, and deleting the object leaves the connection behind: one more per renewal,
// megabytes over a day of tests (Qt 6.4.2, Debian 12, and Qt 6.8.2, Debian 13, alike). Measured once, on a
// widget of its own: where it is so, the renewal undoes the connection of each object it deletes.
bool CacheLeavesConnections();
void FocusForScreenReaders(QWidget* control);

// Hands everything Qt would tell assistive technology to listener instead of the platform, after the
// layer's own filtering (tests count what a screen reader is told); an empty one restores the platform.
void SetAccessibilityListener(std::function<void(QAccessibleEvent*)> listener);

// Tells assistive technology which shown controls under area have come to lie covered by another, or
// uncovered, since it was last told (Qt tells it of controls shown and hidden, not of covering).
void ReportCoverageForScreenReaders(QWidget* area);

}  // namespace vcl
