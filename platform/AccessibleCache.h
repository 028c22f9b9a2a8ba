// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Qt's cache of accessible objects, and an object taken out of it.

class QWidget;

namespace platform {

// Qt's cache of accessible objects connects a widget's destroyed signal to itself each time it registers an
// object for the widget, and deleting the object leaves the connection behind: one more per renewal,
// megabytes over a day of tests (Qt 6.4.2, Debian 12, and Qt 6.8.2, Debian 13, alike). Measured once, on a
// widget of its own: where it is so, ForgetAccessibleObject undoes the connection of each object it deletes.
bool CacheLeavesConnections();

// Deletes the widget's accessible object, where it has one, so that the next to ask for it is given a new
// one.
void ForgetAccessibleObject(QWidget* widget);

}  // namespace platform
