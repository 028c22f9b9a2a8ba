// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A timer's event without the wait: a test reaches the end of an interval (the 30-minute time limit) at
// once, and never sleeps on the real clock.

#include "vcl/ExtCtrls.h"

#include <QMetaObject>
#include <QTimer>

// Delivers the timer's event now, as the event loop does when the interval ends: Qt's timer inside it
// signals its timeout.
inline void FireTimer(vcl::TTimer* timer) {
    QTimer* clock = timer->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!clock || !QMetaObject::invokeMethod(clock, "timeout")) qFatal("FireTimer: the timer has no Qt timer inside");
}
