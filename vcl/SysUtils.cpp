// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/SysUtils.h"

#include "vcl/Codec.h"

#include <QElapsedTimer>
#include <QTime>

#include <cmath>

namespace vcl {

namespace {

std::function<TDateTime()>& Source() {
    static std::function<TDateTime()> source;
    return source;
}

TDateTime MonotonicTimeOfDay() {
    static const qint64 anchorMsecs = QTime::currentTime().msecsSinceStartOfDay();
    static const QElapsedTimer sinceAnchor = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    const double msecs = double(anchorMsecs) + double(sinceAnchor.nsecsElapsed()) / 1e6;
    const double days = msecs / kMsecsPerDay;
    return days - std::floor(days);
}

}  // namespace

TDateTime Time() {
    if (Source()) return Source()();
    return MonotonicTimeOfDay();
}

void SetTimeSource(std::function<TDateTime()> source) { Source() = std::move(source); }

namespace {

// Whitespace and the punctuation that only joins the zone to the rest ("HH:mm:ss, t"); a full stop may end
// an abbreviation of the format's own ("H:mm:ss 'ч'. t") and stays.
bool JoinsTheZone(QChar c) { return c.isSpace() || c == u',' || c == u';'; }

}  // namespace

QString LongTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every time-zone token ('t' outside quotes) goes, with the brackets around it ("(t)", "[t]") and
    // the separators that join it to the rest of the format.
    static const QString opening = QStringLiteral("([{");
    static const QString closing = QStringLiteral(")]}");
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'\'') quoted = !quoted;
        if (quoted || format.at(i) != u't') continue;
        qsizetype from = i;
        qsizetype to = i + 1;
        while (to < format.size() && format.at(to) == u't') ++to;
        qsizetype before = from;
        qsizetype after = to;
        while (before > 0 && format.at(before - 1).isSpace()) --before;
        while (after < format.size() && format.at(after).isSpace()) ++after;
        if (before > 0 && after < format.size()) {
            const qsizetype open = opening.indexOf(format.at(before - 1));
            if (open >= 0 && closing.indexOf(format.at(after)) == open) {
                from = before - 1;
                to = after + 1;
            }
        }
        qsizetype left = from;
        qsizetype right = to;
        while (left > 0 && JoinsTheZone(format.at(left - 1))) --left;
        while (right < format.size() && JoinsTheZone(format.at(right))) ++right;
        // At either end of the format the separators on both sides go; in its middle the one before the
        // zone stays to separate what the zone separated.
        if (left == 0 || right == format.size()) from = left;
        to = right;
        format.remove(from, to - from);
        i = from - 1;
    }
    return format;
}

QString FormatTime(TDateTime time, const QString& format, const QLocale& locale) {
    // A negative time of day is no time of day: it is shown as the negative of one, not wrapped round
    // to the day before.
    if (time < 0) return locale.negativeSign() + FormatTime(-time, format, locale);
    // Round to the millisecond first, as the fraction of a day rarely lands on one exactly, then drop the
    // fraction of a second.
    const double fraction = time - std::floor(time);
    auto msecs = static_cast<qint64>(std::llround(fraction * kMsecsPerDay));
    msecs %= qint64(kMsecsPerDay);
    const QTime clock = QTime::fromMSecsSinceStartOfDay(int(msecs - msecs % 1000));
    return locale.toString(clock, format);
}

AnsiString TimeToStr(TDateTime time) { return ToAnsi(FormatTime(time, LongTimeFormat())); }

}  // namespace vcl
