// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A gate in front of Qt's accessibility bridge on the AT-SPI bus, for the requests that Qt 6.4.2's bridge
// acts on before any accessible object can refuse them.

#include <functional>

class QDBusMessage;
class QString;

namespace vcl {

// Once accessibility is on, every message for the program's accessible objects passes the gate first:
// a request that would hold the program or never be answered gets an error answer at once, and every
// other goes on to Qt's bridge as before. Does nothing where no AT-SPI bus is used.
void GuardAccessibilityBus();

// Why the gate answers message with an error itself; empty when the message goes on to the bridge.
// characterCount gives the length of the text of the object the message is for (-1: no text); it is
// asked only where the answer depends on it.
QString RefusalOfBusRequest(const QDBusMessage& message, const std::function<int()>& characterCount);

}  // namespace vcl
