// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times of day as text in the user's long time format.

#include "vcl/SysUtils.h"

#include "vcl/AnsiString.h"
#include "vcl/Codec.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTime>

#include <algorithm>

using namespace vcl;

class TestSysUtils : public QObject {
    Q_OBJECT

private slots:
    void longTimeFormat_data();
    void longTimeFormat();
    void longTimeFormatInEveryLocale_data();
    void longTimeFormatInEveryLocale();
};

void TestSysUtils::longTimeFormat_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::addRow("ru_RU 12:34") << "ru_RU" << 754.0 << "00:12:34";
    QTest::addRow("en_US 12:34 is just after midnight") << "en_US" << 754.0 << "12:12:34 AM";
    QTest::addRow("C") << "C" << 754.0 << "00:12:34";
    QTest::addRow("ru_RU 30 minutes") << "ru_RU" << 1800.0 << "00:30:00";
    QTest::addRow("fraction dropped") << "ru_RU" << 753.7 << "00:12:33";
    QTest::addRow("a hair below a second rounds to it") << "ru_RU" << 753.9996 << "00:12:34";
    QTest::addRow("ru_RU 6 minutes") << "ru_RU" << 360.0 << "00:06:00";
    QTest::addRow("be_BY: the comma before the zone goes") << "be_BY" << 2.0 << "00:00:02";
    QTest::addRow("mn_MN: the brackets round the zone go") << "mn_MN" << 2.0 << "00:00:02";
    QTest::addRow("es_ES: the brackets round the zone go") << "es_ES" << 754.0 << "0:12:34";
    QTest::addRow("bg_BG: the hour mark is the format's own") << "bg_BG" << 2.0 << "0:00:02 ч.";
    QTest::addRow("sq_AL: the comma after the marker goes") << "sq_AL" << 754.0 << "12:12:34 E PARADITES";
    QTest::addRow("zh_CN: the zone in front goes") << "zh_CN" << 754.0 << "00:12:34";
    QTest::addRow("negative: shown with its sign, not wrapped") << "ru_RU" << -30.0 << "-00:00:30";
    // What Windows-1251 lacks: the locale's digits become ASCII ones, its day-period words AM and PM, unit
    // words between the numbers colons.
    QTest::addRow("ar_EG: ASCII digits, AM for its marker") << "ar_EG" << 754.0 << "12:12:34 AM";
    QTest::addRow("ar_EG: PM in the afternoon") << "ar_EG" << 46354.0 << "12:52:34 PM";
    QTest::addRow("ar_EG negative: a sign the code page has") << "ar_EG" << -30.0 << "-12:00:30 AM";
    QTest::addRow("fa_IR: ASCII digits") << "fa_IR" << 754.0 << "0:12:34";
    QTest::addRow("my_MM: the zone in front goes, ASCII digits") << "my_MM" << 754.0 << "00:12:34";
    QTest::addRow("zh_TW: its day-period letter is a marker") << "zh_TW" << 754.0 << "AM 12:12:34";
    QTest::addRow("ja_JP: unit words become colons") << "ja_JP" << 754.0 << "0:12:34";
    QTest::addRow("ko_KR: marker and unit words") << "ko_KR" << 46354.0 << "PM 12:52:34";
    QTest::addRow("dz_BT: the words in front go") << "dz_BT" << 754.0 << "12:12:34 AM";
    QTest::addRow("pt_MO: one marker lacking, both are C's") << "pt_MO" << 46354.0 << "12:52:34 PM";
}

void TestSysUtils::longTimeFormat() {
    QFETCH(QString, locale);
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    const QLocale l(locale);
    QVERIFY2(!LongTimeFormat(l).contains(u't'), qPrintable(LongTimeFormat(l)));
    QCOMPARE(FormatTime(seconds / 86400.0, LongTimeFormat(l), l), expected);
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

void TestSysUtils::longTimeFormatInEveryLocale() {
    QFETCH(QLocale, locale);
    const QString format = LongTimeFormat(locale);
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
        QVERIFY2(quoted || c != u't', qPrintable(format));
        // B is a day period in the locale data (zh_TW), which Qt does not know
        if (!quoted && (c == u'a' || c == u'A' || c == u'B')) twelveHour = true;
    }
    // The locale's own markers where the code page has both, else AM and PM.
    const bool ownMarkers = RepresentableInAnsi(locale.amText()) && RepresentableInAnsi(locale.pmText());
    // 0:12:34 and 13:12:34.
    for (const int afternoon : {0, 1}) {
        const int seconds = 754 + afternoon * 13 * 3600;
        const QString text = FormatTime(seconds / 86400.0, format, locale);
        const QString qts = locale.toString(QTime::fromMSecsSinceStartOfDay(seconds * 1000), format);
        const QString why = QStringLiteral("\"%1\" from \"%2\" gives \"%3\", Qt's own \"%4\"")
                                .arg(locale.timeFormat(QLocale::LongFormat), format, text, qts);
        // Nothing is left of the zone: no empty brackets, no separator at either end.
        QString bare = text;
        bare.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* empty : {"()", "[]", "{}"}) QVERIFY2(!bare.contains(QLatin1String(empty)), qPrintable(why));
        QVERIFY2(!text.isEmpty(), qPrintable(why));
        for (const QChar end : {text.front(), text.back()})
            QVERIFY2(!end.isSpace() && end != u',' && end != u';', qPrintable(why));
        // Every character has its byte: none becomes a question mark in the program's text.
        QVERIFY2(RepresentableInAnsi(text) && ToAnsi(text).Bytes().find('?') == std::string::npos, qPrintable(why));
        // The time reads as a time of day: the hour (12 or 1 on a 12-hour clock, with the marker of its
        // half of the day), then the minutes, then the seconds, in ASCII digits.
        const qsizetype hour = text.indexOf(QString::number(twelveHour ? (afternoon ? 1 : 12) : afternoon * 13));
        QVERIFY2(hour >= 0, qPrintable(why));
        const qsizetype minutes = text.indexOf(QStringLiteral("12"), hour + 1);
        QVERIFY2(minutes > hour, qPrintable(why));
        QVERIFY2(text.indexOf(QStringLiteral("34"), minutes + 2) > minutes, qPrintable(why));
        const QString marker =
            ownMarkers ? (afternoon ? locale.pmText() : locale.amText()) : QString::fromLatin1(afternoon ? "PM" : "AM");
        if (twelveHour) QVERIFY2(text.contains(marker, Qt::CaseInsensitive), qPrintable(why));
        // No letter of the pattern shows as itself: past the marker and the format's quoted texts no
        // Latin letter is left.
        QString rest = twelveHour ? QString(text).remove(marker, Qt::CaseInsensitive) : text;
        // (longest first: eo's 'a' lies in its 'kaj')
        std::sort(literals.begin(), literals.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& literal : literals) rest.remove(literal);
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(why));
        // Where Qt's own text was all of that already, it is the one shown.
        if (RepresentableInAnsi(qts) && ownMarkers && !format.contains(u'B')) QCOMPARE(text, qts);
    }
}

QTEST_GUILESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
