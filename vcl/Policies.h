// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the component layer asks of the whole application rather than of one control, in one place: the
// settings made once when the application object is made, and the rules every event passes on its way to
// a control.

class QEvent;
class QObject;
class QWidget;

namespace vcl {

// The once-only settings: the font substitute, our accessible objects and the gate on the accessibility
// bus, the focus kept on seen controls, and Qt's own texts in Russian.
void InstallApplicationPolicies();

// The rules every event passes on its way to a control, in the order the application object applies them.
// First: the window of the receiver, where the event is the first input and no form is active yet (the
// form is activated before the input reaches it); null otherwise.
QWidget* WindowToActivateBeforeInput(const QObject* receiver, const QEvent* event, bool formActive);
// Then: whether the event goes no further, being the user acting on a control they cannot see.
bool StopsBeforeDelivery(const QObject* receiver, const QEvent* event);
// Last, once it is delivered: after a frame is painted, the pictures the style painted it from are dropped.
void AfterEventDelivered(const QEvent* event);

}  // namespace vcl
