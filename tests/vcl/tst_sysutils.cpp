// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times of day as text in the user's long time format.

#include "vcl/SysUtils.h"

#include "vcl/AnsiString.h"
#include "vcl/Codec.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTime>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>

using namespace vcl;

class TestSysUtils : public QObject {
    Q_OBJECT

private slots:
    void longTimeFormat_data();
    void longTimeFormat();
    void longTimeFormatInEveryLocale_data();
    void longTimeFormatInEveryLocale();
    void dayPeriodLetterPrintedAsItself();
};

namespace {

// The running Qt's version as "6.4": the locale data it carries is that release's.
QString QtData() {
    const QVersionNumber version = QLibraryInfo::version();
    return QStringLiteral("%1.%2").arg(version.majorVersion()).arg(version.minorVersion());
}

// What is wrong with text as the time of day clock in locale's long time format (format, the zone gone):
// empty when it reads right. The rule, whatever the locale data says: the hour, the minutes and the
// seconds in that order, in ASCII digits, on the locale's clock with the marker of its half of the day;
// every character one Windows-1251 holds; nothing left of the zone; no pattern letter shown as itself.
// A text rewritten from Qt's own (digits, words or markers the code page lacks) reads as a clock does:
// two-digit minutes and seconds, and a colon between the numbers where Qt's own separator is lacking.
QString Misread(const QLocale& locale, const QString& format, const QTime& clock, const QString& text) {
    const QString own = locale.toString(clock, format);
    const QString why =
        QStringLiteral("\"%1\" from \"%2\" at %3 gives \"%4\", Qt's own \"%5\": ")
            .arg(locale.timeFormat(QLocale::LongFormat), format, clock.toString(u"HH:mm:ss"), text, own);
    bool quoted = false;
    bool twelveHour = false;
    QStringList literals;  // the quoted texts of the format
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            if (quoted) literals.append(QString());
            continue;
        }
        if (quoted) literals.back() += c;
        if (!quoted && c == u't') return why + QStringLiteral("the zone's letter is left");
        // B is a day period in the locale data (zh_TW)
        if (!quoted && (c == u'a' || c == u'A' || c == u'B')) twelveHour = true;
    }
    if (text.isEmpty()) return why + QStringLiteral("empty");
    // Nothing is left of the zone: no empty brackets, no separator at either end.
    QString bare = text;
    bare.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* empty : {"()", "[]", "{}"})
        if (bare.contains(QLatin1String(empty))) return why + QStringLiteral("empty brackets");
    for (const QChar end : {text.front(), text.back()})
        if (end.isSpace() || end == u',' || end == u';') return why + QStringLiteral("a separator at an end");
    // Every character has its byte: none becomes a question mark in the program's text.
    if (!RepresentableInAnsi(text) || ToAnsi(text).Bytes().find('?') != std::string::npos)
        return why + QStringLiteral("a character Windows-1251 lacks");

    // The numbers: hour, minutes, seconds, in that order and in ASCII digits.
    static const QRegularExpression asciiNumber(QStringLiteral("[0-9]+"));
    QStringList numbers;
    QStringList separators{QString()};
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : asciiNumber.globalMatch(text)) {
        separators.back() = text.mid(at, m.capturedStart() - at);
        numbers.append(m.captured());
        separators.append(QString());
        at = m.capturedEnd();
    }
    const int hour = twelveHour ? (clock.hour() % 12 == 0 ? 12 : clock.hour() % 12) : clock.hour();
    if (numbers.size() != 3 || numbers[0].toInt() != hour || numbers[1].toInt() != clock.minute() ||
        numbers[2].toInt() != clock.second())
        return why + QStringLiteral("not the hour, the minutes and the seconds in order");
    if (text != own) {
        if (numbers[1].size() != 2 || numbers[2].size() != 2)
            return why + QStringLiteral("rewritten, without two-digit minutes and seconds");
        // Qt's own separators between its numbers, in whatever digits it writes.
        QStringList ownSeparators;
        QString run;
        bool inNumber = false;
        for (const QChar c : own) {
            if (c.isDigit() != inNumber) {
                if (!c.isDigit())
                    run.clear();
                else
                    ownSeparators.append(run);
                inNumber = c.isDigit();
            }
            if (!c.isDigit()) run += c;
        }
        for (int n = 1; n <= 2 && ownSeparators.size() == 3; ++n) {
            const QString& kept = ownSeparators[n];
            if (separators[n] != kept && separators[n] != QStringLiteral(":"))
                return why + QStringLiteral("a separator between the numbers neither Qt's own nor a colon");
            if (!RepresentableInAnsi(kept) && separators[n] != QStringLiteral(":"))
                return why + QStringLiteral("a lacking separator between the numbers not a colon");
        }
    }
    // The locale's own markers where the code page has both, else AM and PM.
    const bool ownMarkers = RepresentableInAnsi(locale.amText()) && RepresentableInAnsi(locale.pmText());
    const QString marker = ownMarkers ? (clock.hour() >= 12 ? locale.pmText() : locale.amText())
                                      : QString::fromLatin1(clock.hour() >= 12 ? "PM" : "AM");
    if (twelveHour && !text.contains(marker, Qt::CaseInsensitive))
        return why + QStringLiteral("no marker of the half of the day");
    // No letter of the pattern shows as itself: past the marker and the format's quoted texts no Latin
    // letter is left (longest first: eo's 'a' lies in its 'kaj').
    QString rest = twelveHour ? QString(text).remove(marker, Qt::CaseInsensitive) : text;
    std::sort(literals.begin(), literals.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& literal : literals) rest.remove(literal);
    if (rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) return why + QStringLiteral("a letter left");
    // Where Qt's own text was all of that already, it is the one shown.
    if (RepresentableInAnsi(own) && ownMarkers && !format.contains(u'B') && text != own)
        return why + QStringLiteral("Qt's own text would do, and is not the one shown");
    return {};
}

}  // namespace

// Rows whose text is the locale data's name the Qt releases whose data they quote: there the text is
// compared whole; under any other Qt the row holds to the rule alone.
void TestSysUtils::longTimeFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("data");
    const QStringList both{"6.4", "6.8"};
    QTest::addRow("ru_RU 12:34") << "ru_RU" << 754.0 << "00:12:34" << both;
    QTest::addRow("en_US 12:34 is just after midnight") << "en_US" << 754.0 << "12:12:34 AM" << both;
    QTest::addRow("C") << "C" << 754.0 << "00:12:34" << both;
    QTest::addRow("ru_RU 30 minutes") << "ru_RU" << 1800.0 << "00:30:00" << both;
    QTest::addRow("fraction dropped") << "ru_RU" << 753.7 << "00:12:33" << both;
    QTest::addRow("a hair below a second rounds to it") << "ru_RU" << 753.9996 << "00:12:34" << both;
    QTest::addRow("ru_RU 6 minutes") << "ru_RU" << 360.0 << "00:06:00" << both;
    QTest::addRow("be_BY: the comma before the zone goes") << "be_BY" << 2.0 << "00:00:02" << both;
    QTest::addRow("mn_MN: the brackets round the zone go") << "mn_MN" << 2.0 << "00:00:02" << both;
    QTest::addRow("es_ES: the brackets round the zone go") << "es_ES" << 754.0 << "0:12:34" << both;
    QTest::addRow("bg_BG: the hour mark is the format's own") << "bg_BG" << 2.0 << "0:00:02 ч." << both;
    QTest::addRow("sq_AL: the comma after the marker goes, Qt 6.4's capitals")
        << "sq_AL" << 754.0 << "12:12:34 E PARADITES" << QStringList{"6.4"};
    QTest::addRow("sq_AL: the comma after the marker goes, Qt 6.8's small letters")
        << "sq_AL" << 754.0 << "12:12:34 e paradites" << QStringList{"6.8"};
    QTest::addRow("zh_CN: the zone in front goes") << "zh_CN" << 754.0 << "00:12:34" << both;
    QTest::addRow("negative: shown with its sign, not wrapped") << "ru_RU" << -30.0 << "-00:00:30" << both;
    // What Windows-1251 lacks: the locale's digits become ASCII ones, its day-period words AM and PM, unit
    // words between the numbers colons, with two-digit minutes and seconds.
    QTest::addRow("ar_EG: ASCII digits, AM for its marker") << "ar_EG" << 754.0 << "12:12:34 AM" << both;
    QTest::addRow("ar_EG: PM in the afternoon") << "ar_EG" << 46354.0 << "12:52:34 PM" << both;
    QTest::addRow("ar_EG negative: a sign the code page has") << "ar_EG" << -30.0 << "-12:00:30 AM" << both;
    QTest::addRow("fa_IR: ASCII digits") << "fa_IR" << 754.0 << "0:12:34" << both;
    QTest::addRow("my_MM: the zone in front goes, ASCII digits") << "my_MM" << 754.0 << "00:12:34" << both;
    QTest::addRow("zh_TW: its day-period letter is a marker") << "zh_TW" << 754.0 << "AM 12:12:34" << both;
    QTest::addRow("ja_JP: unit words become colons") << "ja_JP" << 754.0 << "0:12:34" << both;
    QTest::addRow("ko_KR: marker and unit words") << "ko_KR" << 46354.0 << "PM 12:52:34" << both;
    QTest::addRow("ko_KR: colons for unit words, two-digit minutes and seconds")
        << "ko_KR" << 14.0 << "AM 12:00:14" << both;
    QTest::addRow("ko_KR: one-digit minutes and seconds take two")
        << "ko_KR" << 13.0 * 3600 + 64 << "PM 1:01:04" << both;
    QTest::addRow("lo_LA: one-digit minutes take two beside colons") << "lo_LA" << 64.0 << "0:01:04" << both;
    QTest::addRow("eo: its own words kept, one-digit minutes as Qt writes them")
        << "eo" << 64.0 << "0-a horo kaj 1:04" << QStringList{"6.4"};
    QTest::addRow("dz_BT: the words in front go") << "dz_BT" << 754.0 << "12:12:34 AM" << both;
    QTest::addRow("pt_MO: one marker lacking, both are C's") << "pt_MO" << 46354.0 << "12:52:34 PM" << both;
}

void TestSysUtils::longTimeFormat() {
    QFETCH(QString, locale);
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QFETCH(QStringList, data);
    const QLocale l(locale);
    const QString text = FormatTime(seconds / 86400.0, LongTimeFormat(l), l);
    // The whole seconds of the time, once rounded to the millisecond.
    const qint64 msecs = std::llround(std::abs(seconds) * 1000) % 86400000;
    const QTime clock = QTime::fromMSecsSinceStartOfDay(int(msecs - msecs % 1000));
    const QString unsigned_ = seconds < 0 && text.startsWith(u'-') ? text.mid(1) : text;
    const QString misread = Misread(l, LongTimeFormat(l), clock, unsigned_);
    QVERIFY2(misread.isEmpty(), qPrintable(misread));
    if (!data.contains(QtData()))
        QSKIP(qPrintable(QStringLiteral("the text is Qt %1's data; this is Qt %2, held to the rule")
                             .arg(data.join(u'/'), QtData())));
    QCOMPARE(text, expected);
}

void TestSysUtils::longTimeFormatInEveryLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QSet<QString> seen;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        if (!seen.contains(l.bcp47Name())) {
            seen.insert(l.bcp47Name());
            QTest::addRow("%s", qPrintable(l.bcp47Name())) << l;
        }
    QVERIFY(seen.size() > 300);
}

// Every locale Qt knows, at times either side of noon, of two-digit and of one-digit minutes and seconds.
void TestSysUtils::longTimeFormatInEveryLocale() {
    QFETCH(QLocale, locale);
    const QString format = LongTimeFormat(locale);
    for (const QTime clock : {QTime(0, 12, 34), QTime(13, 12, 34), QTime(0, 0, 14), QTime(13, 1, 4), QTime(9, 5, 0)}) {
        const QString text = FormatTime(clock.msecsSinceStartOfDay() / kMsecsPerDay, format, locale);
        const QString misread = Misread(locale, format, clock, text);
        QVERIFY2(misread.isEmpty(), qPrintable(misread));
    }
}

// Qt 6.4.2 (Debian 12) prints zh_TW's day-period letter B as a letter; the program's time reads a marker
// there. Elsewhere (a Qt whose data has no B, or that formats it) there is no fault to show.
void TestSysUtils::dayPeriodLetterPrintedAsItself() {
    const QLocale zhTW(QStringLiteral("zh_TW"));
    const QString format = LongTimeFormat(zhTW);
    if (!format.contains(u'B'))
        QSKIP(qPrintable(QStringLiteral("Qt %1's zh_TW has no B: \"%2\"").arg(QtData(), format)));
    const QString own = zhTW.toString(QTime(0, 12, 34), format);
    if (!own.contains(u'B')) QSKIP(qPrintable(QStringLiteral("Qt %1 formats B itself: \"%2\"").arg(QtData(), own)));
    // The fault: the letter itself in Qt's text, where the marker of the half of the day should stand.
    QVERIFY2(own.startsWith(u'B'), qPrintable(own));
    const QString text = FormatTime(QTime(0, 12, 34).msecsSinceStartOfDay() / kMsecsPerDay, format, zhTW);
    QVERIFY2(!text.contains(u'B'), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("AM")), qPrintable(text));
    QCOMPARE(FormatTime(QTime(13, 12, 34).msecsSinceStartOfDay() / kMsecsPerDay, format, zhTW).left(2),
             QStringLiteral("PM"));
}

QTEST_GUILESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
