// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/SysUtils.h"

#include "vcl/Codec.h"

#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// One part of a formatted time: a number, a day-period marker or the literal text between them.
struct TimePart {
    enum class Kind { Number, DayPeriod, Literal } kind;
    QString text;
    bool stoodIn = false;  // a marker in place of one the code page lacks
    int value = 0;         // a number's value
    char unit = 0;         // a number's pattern letter, lower case: h, m, s or z
};

QString Padded(int value, qsizetype width) { return QString::number(value).rightJustified(width, u'0'); }

// Workaround for Qt 6.4.2 (Debian 12): its locale data writes zh_TW's times with CLDR's day-period
// letter B ("Bh:mm:ss"), which its formatter prints as itself, a letter in the middle of the time; there
// B is read as Qt's own day-period token. Qt 6.8.2's data (Debian 13) has "Aph:mm:ss" there: no B, and
// nothing to read. Asked of Qt, not of its version, so that a Qt that formats B itself is left to do so.
bool QtPrintsDayPeriodLetter() {
    static const bool prints = QLocale::c().toString(QTime(0, 0), QStringLiteral("B")) == QStringLiteral("B");
    return prints;
}

// The parts of clock in format, read with Qt's pattern grammar: h and H (up to two letters), m, s, z or
// zzz, a day period AP, ap, A, a, Ap or aP, text in single quotes, '' for a quote. Numbers are in ASCII
// digits, the only ones Windows-1251 holds (a locale whose digits the code page has writes them too).
// The letter B is a day period too (see QtPrintsDayPeriodLetter).
std::vector<TimePart> TimeParts(const QTime& clock, const QString& format, const QLocale& locale) {
    bool twelveHour = false;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && (c == u'a' || c == u'A' || c == u'B')) twelveHour = true;
    }
    std::vector<TimePart> parts;
    auto literal = [&parts](QChar c) {
        if (parts.empty() || parts.back().kind != TimePart::Kind::Literal)
            parts.push_back({TimePart::Kind::Literal, {}});
        parts.back().text += c;
    };
    auto number = [&parts](char unit, int value, qsizetype width) {
        parts.push_back({TimePart::Kind::Number, Padded(value, width), false, value, unit});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c) ++run;
        const qsizetype width = std::min<qsizetype>(run, 2);
        switch (c.unicode()) {
        case u'\'':
            if (run >= 2) {  // '' is a quote
                literal(c);
                i += 2;
                break;
            }
            for (++i; i < format.size(); ++i) {
                if (format.at(i) != u'\'') {
                    literal(format.at(i));
                } else if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                    literal(format.at(i++));
                } else {
                    ++i;
                    break;
                }
            }
            break;
        case u'h': {
            const int onTheDial = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
            number('h', twelveHour ? onTheDial : clock.hour(), width);
            i += width;
            break;
        }
        case u'H': number('h', clock.hour(), width), i += width; break;
        case u'm': number('m', clock.minute(), width), i += width; break;
        case u's': number('s', clock.second(), width), i += width; break;
        case u'z':  // whole seconds: no milliseconds to show
            number('z', 0, run >= 3 ? 3 : 1);
            i += run >= 3 ? 3 : 1;
            break;
        case u'a':
        case u'A':
        case u'B': {
            // Qt writes the marker in the case its token asks for; B takes the locale's own.
            const qsizetype length =
                c == u'B' ? run : (i + 1 < format.size() && format.at(i + 1).toLower() == u'p' ? 2 : 1);
            const QString token = c == u'B' && QtPrintsDayPeriodLetter() ? QStringLiteral("Ap") : format.mid(i, length);
            // Where the code page lacks either of the locale's markers, both are the C locale's, AM and
            // PM: the 12-hour clock still says which half of the day it is, in letters every code page
            // has, and the two halves read alike.
            const bool own = RepresentableInAnsi(locale.toString(QTime(0, 0), token)) &&
                             RepresentableInAnsi(locale.toString(QTime(12, 0), token));
            const QString standIn = c == u'B' ? QStringLiteral("Ap") : token;
            parts.push_back({TimePart::Kind::DayPeriod,
                             own ? locale.toString(clock, token) : QLocale::c().toString(clock, standIn), !own});
            i += length;
            break;
        }
        default: literal(c), ++i; break;
        }
    }
    return parts;
}

}  // namespace

QString FormatTime(TDateTime time, const QString& format, const QLocale& locale) {
    // A negative time of day is no time of day: it is shown as the negative of one, not wrapped round
    // to the day before.
    if (time < 0) {
        const QString sign = locale.negativeSign();
        return (RepresentableInAnsi(sign) ? sign : QStringLiteral("-")) + FormatTime(-time, format, locale);
    }
    // Round to the millisecond first, as the fraction of a day rarely lands on one exactly, then drop the
    // fraction of a second.
    const double fraction = time - std::floor(time);
    auto msecs = static_cast<qint64>(std::llround(fraction * kMsecsPerDay));
    msecs %= qint64(kMsecsPerDay);
    const QTime clock = QTime::fromMSecsSinceStartOfDay(int(msecs - msecs % 1000));

    // The time goes into the program's Windows-1251 text, so every part is one the code page holds.
    // Literal text it lacks (the unit words of "H時mm分ss秒") becomes a colon between two numbers, a
    // space beside a day period and nothing at either end; a stand-in marker keeps apart from the digits
    // that the locale's own marker would have touched.
    std::vector<TimePart> parts = TimeParts(clock, format, locale);
    auto lacking = [&parts](size_t p) {
        return parts[p].kind == TimePart::Kind::Literal && !RepresentableInAnsi(parts[p].text);
    };
    auto standsInForColon = [&parts, &lacking](size_t p) {
        return lacking(p) && p > 0 && p + 1 < parts.size() && parts[p - 1].kind == TimePart::Kind::Number &&
               parts[p + 1].kind == TimePart::Kind::Number;
    };
    // A colon reads as a clock's: where one stands in for a unit word ("m분" of "h시 m분 s초"), the
    // minutes and the seconds take two digits, as on any clock with colons ("12:01:04", not "12:1:4").
    for (size_t p = 0; p < parts.size(); ++p) {
        if (!standsInForColon(p)) continue;
        for (TimePart& part : parts)
            if (part.kind == TimePart::Kind::Number && (part.unit == 'm' || part.unit == 's'))
                part.text = Padded(part.value, 2);
        break;
    }
    QString text;
    for (size_t p = 0; p < parts.size(); ++p) {
        const TimePart& part = parts[p];
        const TimePart* next = p + 1 < parts.size() ? &parts[p + 1] : nullptr;
        if (!lacking(p)) {
            text += part.text;
        } else if (p > 0 && next) {
            text += standsInForColon(p) ? u':' : u' ';
        }
        if (next && part.kind != TimePart::Kind::Literal && next->kind != TimePart::Kind::Literal &&
            (part.stoodIn || next->stoodIn))
            text += u' ';
    }
    return text;
}

AnsiString TimeToStr(TDateTime time) { return ToAnsi(FormatTime(time, LongTimeFormat())); }

}  // namespace vcl
