// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times of day as text in the user's long time format.

#include "vcl/SysUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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
    const QString text = FormatTime(754 / 86400.0, format, locale);
    const QString why =
        QStringLiteral("\"%1\" from \"%2\" gives \"%3\"").arg(locale.timeFormat(QLocale::LongFormat), format, text);
    bool quoted = false;
    bool twelveHour = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        QVERIFY2(quoted || c != u't', qPrintable(why));
        if (!quoted && (c == u'a' || c == u'A')) twelveHour = true;
    }
    // Nothing is left of the zone: no empty brackets, no separator at either end.
    QString bare = text;
    bare.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* empty : {"()", "[]", "{}"}) QVERIFY2(!bare.contains(QLatin1String(empty)), qPrintable(why));
    QVERIFY2(!text.isEmpty(), qPrintable(why));
    for (const QChar end : {text.front(), text.back()})
        QVERIFY2(!end.isSpace() && end != u',' && end != u';', qPrintable(why));
    // 0:12:34 reads as a time of day: the hour (12 on a 12-hour clock, with the morning marker), then the
    // minutes, then the seconds, in the locale's digits.
    const qsizetype hour = text.indexOf(locale.toString(twelveHour ? 12 : 0));
    QVERIFY2(hour >= 0, qPrintable(why));
    const qsizetype minutes = text.indexOf(locale.toString(12), hour + 1);
    QVERIFY2(minutes > hour, qPrintable(why));
    QVERIFY2(text.indexOf(locale.toString(34), minutes + 2) > minutes, qPrintable(why));
    if (twelveHour) QVERIFY2(text.contains(locale.amText(), Qt::CaseInsensitive), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
