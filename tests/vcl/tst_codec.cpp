// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1251 text: the compile-time literals and the conversion to and from Unicode.

#include "support/AnsiText.h"
#include "vcl/Codec.h"

#include <QByteArray>
#include <QTest>

using namespace vcl;

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    void literalsAgreeWithTheCodec();
    void charactersTheCodePageLacksBecomeQuestionMarks_data();
    void charactersTheCodePageLacksBecomeQuestionMarks();
};

void TestCodec::literalsAgreeWithTheCodec() {
    const char* utf8 = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123 (),-.:;";
    const AnsiString literal = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123 (),-.:;"_ansi;
    QCOMPARE(literal, ToAnsi(QString::fromUtf8(utf8)));
    QCOMPARE(ToQString(literal), QString::fromUtf8(utf8));
    QCOMPARE(literal.Length(), QString::fromUtf8(utf8).size());  // one byte per character
    QVERIFY(!RepresentableInAnsi(QStringLiteral("日本")));
}

void TestCodec::charactersTheCodePageLacksBecomeQuestionMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("Korean time of day") << QStringLiteral("오전 12시 12분 34초") << QByteArray("?? 12? 12? 34?");
    QTest::addRow("held ones beside lacking ones") << QStringLiteral("Ж€日ё") << QByteArray("\xC6\x88?\xB8");
    QTest::addRow("outside the BMP: one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::addRow("the control character itself stays") << QStringLiteral("\x1A") << QByteArray("\x1A");
}

void TestCodec::charactersTheCodePageLacksBecomeQuestionMarks() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(ToAnsi(text).Bytes()), bytes);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
