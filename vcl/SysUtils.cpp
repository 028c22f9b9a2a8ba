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

QString LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop every time-zone token ('t' outside quotes) with the spaces that join it to the rest.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
            while (i + 1 < format.size() && format.at(i + 1) == u't') ++i;
            if (out.isEmpty())
                while (i + 1 < format.size() && format.at(i + 1).isSpace()) ++i;
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

QString FormatTime(TDateTime time, const QString& format, const QLocale& locale) {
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
