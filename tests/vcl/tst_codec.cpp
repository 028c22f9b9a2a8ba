// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1251 text: the compile-time literals, the conversion to and from Unicode, and the program's own
// decoding table, which reads exactly as the system's codec reads.

#include "support/AnsiText.h"
#include "vcl/Codec.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace vcl;

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    void literalsAgreeWithTheCodec();
    void charactersTheCodePageLacksBecomeQuestionMarks_data();
    void charactersTheCodePageLacksBecomeQuestionMarks();
    void everyByteDecodesAsTheSystemCodecDecodesIt();
    void everyCharacterEncodesAsTheSystemCodecEncodesIt();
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

void TestCodec::everyByteDecodesAsTheSystemCodecDecodesIt() {
    // Stateless, so that each decode call stands alone and no byte influences the next.
    QStringDecoder codec("windows-1251", QStringConverter::Flag::Stateless);
    QVERIFY(codec.isValid());
    std::string all;
    // The counter is an int because a char cannot hold 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString expected = codec.decode(QByteArrayView(&c, 1));
        // The explicit length of one keeps the zero byte, which a C string would drop.
        QCOMPARE(ToQString(AnsiString::FromBytes(std::string(1, c))), expected);
        all += c;
    }
    // A whole text at once, and back again where the code page has the character.
    const QString text = ToQString(AnsiString::FromBytes(all));
    QCOMPARE(text, QString(codec.decode(QByteArrayView(all.data(), qsizetype(all.size())))));
    // All 256 bytes must return, so no two may decode to the same character.
    QCOMPARE(ToAnsi(text).Bytes(), all);
    QCOMPARE(ToQString(AnsiString()), QString());
}

void TestCodec::everyCharacterEncodesAsTheSystemCodecEncodesIt() {
    // The program encodes by its own table; the system's codec (ICU here) is the reference, for every
    // character of the Basic Multilingual Plane but the surrogates.
    QStringEncoder codec("windows-1251", QStringConverter::Flag::Stateless);
    QVERIFY(codec.isValid());
    int held = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(u)) continue;
        const QString text = QChar(char16_t(u));
        QStringEncoder probe("windows-1251", QStringConverter::Flag::Stateless);
        QByteArray expected = probe.encode(text);
        const bool inCodePage = !probe.hasError() && expected != "\x1A";
        if (!inCodePage && u != 0x1A) expected = "?";
        held += inCodePage || u == 0x1A;
        const std::string bytes = ToAnsi(text).Bytes();
        if (QByteArray::fromStdString(bytes) != expected || RepresentableInAnsi(text) != (inCodePage || u == 0x1A))
            QFAIL(qPrintable(QStringLiteral("U+%1: %2, the codec %3")
                                 .arg(uint(u), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()),
                                      QString::fromLatin1(expected.toHex()))));
    }
    QCOMPARE(held, 256);  // each byte of the code page stands for exactly one character
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
