// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AccessibilityEvents.h"

#include "platform/Announcements.h"

#include <QAccessible>

namespace platform {

namespace {

// Where what Qt tells assistive technology goes: the platform's bridge, or a test's listener.
std::function<void(QAccessibleEvent*)>& Listener() {
    static std::function<void(QAccessibleEvent*)> listener;
    return listener;
}

// Everything Qt tells assistive technology passes here; what no reader needs yet is held back
// (HeldBackFromScreenReaders).
void Tell(QAccessibleEvent* event) {
    if (HeldBackFromScreenReaders(event)) return;
    if (Listener()) {
        Listener()(event);
        return;
    }
    // On to the platform's bridge, which Qt calls itself when no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Tell);
}

}  // namespace

void FilterAccessibilityEvents() { QAccessible::installUpdateHandler(Tell); }

void SetAccessibilityListener(std::function<void(QAccessibleEvent*)> listener) { Listener() = std::move(listener); }

}  // namespace platform
