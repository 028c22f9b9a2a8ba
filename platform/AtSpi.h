// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the program relies on of Qt's AT-SPI bridge that Qt does not publish, in one place: the name of
// the bridge's connection to the accessibility bus, the paths it gives the accessible objects, and when
// its objects stand on the bus. Measured on Qt 6.4.2 (Debian 12), 6.8.2 (Debian 13) and 6.11 (Debian
// testing); a Qt that changes any of it breaks the gate's and the reader watch's tests, not the program.

#include <QAccessible>
#include <QString>

#include <functional>

class QDBusConnection;

namespace platform {

// The bridge's connection to the accessibility bus, by the name Qt gives it ("a11y"); not connected
// before Qt's accessibility is active, or where there is no bus.
QDBusConnection AccessibilityConnection();

// The path under which the bridge registers every accessible object (one virtual object for the tree).
const QString& AccessibleObjectsPath();
// The application's root object, and an object's path by the id of Qt's accessibility cache.
const QString& AccessibleRootPath();
QString AccessiblePathOf(QAccessible::Id id);
// The accessible object a path names, as the bridge finds it: null for a path it gives no object.
QAccessibleInterface* AccessibleObjectAt(const QString& path);

// Runs then, on the event loop, once the bridge's objects stand on its connection after Qt's accessibility
// became active, and again each time they come to stand on a new connection. Qt tells activation before
// its bridge registers, and the bridge may register later still: the watch looks again every 100 ms for
// 5 s before it waits for the next activation. From the first call on, the connection is watched too:
// lost or stalled, the program joins the bus again and the bridge's objects stand there anew.
void WhenAccessibleObjectsStand(std::function<void()> then);

}  // namespace platform
