// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Positions and sizes on the accessibility bus in the screen's own pixels. Qt's bridge answers in Qt's
// device-independent pixels: under a scale factor (QT_SCALE_FACTOR, a desktop's 125 % or 200 %) a screen
// reader's mouse review and its highlight would land elsewhere than the control.

class QDBusConnection;
class QDBusMessage;

namespace platform {

// Where a request gives or asks a position or size of an accessible object (Component, Text, Image) and
// Qt scales the window: the request is passed to the bridge in Qt's pixels, and its answer sent back in
// the screen's. True when answered here; false for every other request, and for all at a scale of 1.
// Called by the bus gate before it hands a request to the bridge.
bool AnswerInScreenPixels(const QDBusMessage& message, const QDBusConnection& connection);

}  // namespace platform
