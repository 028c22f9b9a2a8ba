// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The clock and the formatting of a time of day.

#include "vcl/AnsiString.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace vcl {

// A date-time value counted in days; a time of day is the fraction of one day.
using TDateTime = double;

inline constexpr double kMsecsPerDay = 86400000.0;

// The current local time of day. It is the wall clock's time of day when first read, carried on by the
// monotonic clock, so that the difference of two readings is the true time between them, the same clock
// the timers run on, whatever happens to the wall clock meanwhile.
TDateTime Time();

// Lets a test set the clock; an empty function restores the real one.
void SetTimeSource(std::function<TDateTime()> source);

// The user's long time format, without its time-zone part.
QString LongTimeFormat(const QLocale& locale = QLocale());

// A time of day in the given format: whole seconds, the fraction dropped; in characters Windows-1251 holds
// (ASCII digits, AM and PM for day-period words it lacks), in the locale's order and clock.
QString FormatTime(TDateTime time, const QString& format, const QLocale& locale = QLocale());

// A time of day in the user's long time format.
AnsiString TimeToStr(TDateTime time);

}  // namespace vcl
