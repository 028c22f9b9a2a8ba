// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Everything Qt tells assistive technology passes the layer's own filter on its way out: to the platform's
// bridge, or to a test's listener.

#include <functional>

class QAccessibleEvent;

namespace platform {

// Puts the filter between Qt and the platform's bridge (done with the accessible objects at start-up).
void FilterAccessibilityEvents();

// Hands everything Qt would tell assistive technology to listener instead of the platform, after the
// layer's own filtering (tests count what a screen reader is told); an empty one restores the platform.
void SetAccessibilityListener(std::function<void(QAccessibleEvent*)> listener);

}  // namespace platform
