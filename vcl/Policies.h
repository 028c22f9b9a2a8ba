// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the component layer asks of the whole application rather than of one control, in one place: the
// settings made once when the application object is made, and the rules every event passes on its way to
// a control.

class QEvent;

namespace vcl {

struct TFontSpec;

// The once-only settings: the font substitute, our accessible objects and the gate on the accessibility
// bus, the focus kept on seen controls, and Qt's own texts in Russian.
void InstallApplicationPolicies();

// The font a widget has while it is being made, before the program gives it its own: the classic face
// at the given size. Qt's own windows (a text box's context menu, a message box) keep the desktop's
// fonts.
void SetMakingFont(const TFontSpec& spec);

// After a frame is painted, the pictures the style painted it from are dropped.
void AfterEventDelivered(const QEvent* event);

}  // namespace vcl
