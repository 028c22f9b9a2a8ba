// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1251 decoded by the program's own table reads exactly as the system's codec reads it.

#include "support/TestMain.h"
#include "vcl/Codec.h"

#include <QStringDecoder>
#include <QTest>

using namespace vcl;

class TestCodec : public QObject {
    Q_OBJECT

private slots:
    void everyByteDecodesAsTheSystemCodecDecodesIt();
};

void TestCodec::everyByteDecodesAsTheSystemCodecDecodesIt() {
    QStringDecoder codec("windows-1251", QStringConverter::Flag::Stateless);
    QVERIFY(codec.isValid());
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString expected = codec.decode(QByteArrayView(&c, 1));
        QCOMPARE(ToQString(AnsiString::FromBytes(std::string(1, c))), expected);
        all += c;
    }
    // A whole text at once, and back again where the code page has the character.
    const QString text = ToQString(AnsiString::FromBytes(all));
    QCOMPARE(text, QString(codec.decode(QByteArrayView(all.data(), qsizetype(all.size())))));
    QCOMPARE(ToAnsi(text).Bytes(), all);
    QCOMPARE(ToQString(AnsiString()), QString());
}

KOMPTEST_MAIN(TestCodec)
#include "tst_codec.moc"
