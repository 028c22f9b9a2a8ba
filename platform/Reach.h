// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A control the user cannot see takes no action: not from the mouse, the keyboard, an assistive
// technology's action or a focus request. The window keeps controls under others (the variant buttons
// lie under the test panel while a test runs) and on hidden panels; Qt would let all of them act.

#include <QEvent>

class QObject;
class QWidget;

namespace platform {

// Whether the user can see the control: it and all its parents are shown, and no shown sibling of it or
// of a parent, stacked above, covers it whole.
bool SeenByUser(const QWidget* control);

// Whether an event is the user acting: a press, a key, a wheel turn, a touch or a context-menu request.
bool IsUserInput(QEvent::Type type);

// Whether an input event for receiver must go no further: the user acting on a control they cannot see.
bool IsInputForUnseenControl(const QObject* receiver, const QEvent* event);

// From now on, the keyboard focus never rests on a control the user cannot see: given to one, it goes
// back where it was. Made once, among the application's policies.
void KeepFocusOnSeenControls();

}  // namespace platform
