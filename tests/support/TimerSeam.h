// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A timer's event without the wait: a test reaches the end of an interval (the 30-minute time limit) at
// once, and never sleeps on the real clock.

#include "vcl/ExtCtrls.h"

namespace vcl {

struct TimerSeam {
    // Delivers the timer's event now, as the event loop does when the interval ends.
    static void Fire(TTimer& timer) { timer.Tick(); }
};

}  // namespace vcl

inline void FireTimer(vcl::TTimer* timer) { vcl::TimerSeam::Fire(*timer); }
