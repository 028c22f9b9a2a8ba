// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a screen reader is told as the window's display changes: the controls it shows again as new ones,
// and the focus among them.

class QAccessibleEvent;
class QWidget;

namespace platform {

// A screen reader presents a focus change only when the focus reaches an object it has not seen focused
// before; a display that changes the texts of the same controls is not one. RenewForScreenReaders gives the
// control and its children new accessible objects, the old ones gone; FocusForScreenReaders then reports
// the focus, where it lies inside the control, as a focus on the new object.
void RenewForScreenReaders(QWidget* control);
void FocusForScreenReaders(QWidget* control);

// Whether what Qt would tell assistive technology is held back (the layer's filter asks of everything): a
// new name, description or state of an object renewed for the display on the way is not sent, since no
// reader knows the object yet and the focus that ends the display makes it ask the object for all of them
// (each such change costs a message on the accessibility bus).
bool HeldBackFromScreenReaders(const QAccessibleEvent* event);

}  // namespace platform
