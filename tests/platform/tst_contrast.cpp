// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text colours made readable on their backgrounds, whatever the palette gives.

#include "platform/Contrast.h"
#include "support/TestMain.h"
#include "vcl/ExtCtrls.h"

#include <QLabel>
#include <QTest>

using namespace platform;
using namespace vcl;

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void readableOn_data();
    void readableOn();
    void visibleOn_data();
    void visibleOn();
    void backgroundBehind();
};

void TestContrast::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::addRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::addRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::addRow("black on lime") << QColor(Qt::black) << QColor(0, 255, 0) << 15.3;
    QTest::addRow("navy on the default face") << QColor(0, 0, 128) << QColor(0xef, 0xef, 0xef) << 13.9;
    QTest::addRow("a colour on itself") << QColor(0x42, 0x42, 0x45) << QColor(0x42, 0x42, 0x45) << 1.0;
}

void TestContrast::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(platform::ContrastRatio(a, b) - ratio) < 0.05,
             qPrintable(QString::number(platform::ContrastRatio(a, b))));
}

void TestContrast::readableOn_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    const QColor face(0xef, 0xef, 0xef);
    const QColor dark(0x42, 0x42, 0x45);
    const QColor lime(0, 255, 0);
    QTest::addRow("navy on the default face: kept") << QColor(0, 0, 128) << face << true;
    QTest::addRow("maroon on the default face: kept") << QColor(128, 0, 0) << face << true;
    QTest::addRow("just readable: kept") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << true;
    // Enough for a mark (3:1) but not for text: moved all the same.
    QTest::addRow("3.5:1, a mark's contrast: moved") << QColor(0x88, 0x88, 0x88) << QColor(Qt::white) << false;
    QTest::addRow("3.95:1 on white: moved") << QColor(0x80, 0x80, 0x80) << QColor(Qt::white) << false;
    QTest::addRow("navy on a dark face: lightened") << QColor(0, 0, 128) << dark << false;
    QTest::addRow("maroon on black: lightened") << QColor(128, 0, 0) << QColor(Qt::black) << false;
    QTest::addRow("white on lime: darkened") << QColor(Qt::white) << lime << false;
    QTest::addRow("disabled grey on the default face: darkened") << QColor(0xbe, 0xbe, 0xbe) << face << false;
    QTest::addRow("black on black: white") << QColor(Qt::black) << QColor(Qt::black) << false;
}

void TestContrast::readableOn() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor readable = platform::ReadableOn(text, background);
    const QString why = QStringLiteral("%1 on %2 became %3 (%4:1)")
                            .arg(text.name(), background.name(), readable.name())
                            .arg(platform::ContrastRatio(readable, background));
    QCOMPARE(readable == text, kept);
    // WCAG's figures for text: 4.5:1 to be kept, and the enhanced 7:1 for a colour moved.
    QVERIFY2(platform::ContrastRatio(readable, background) >= (kept ? 4.5 : 7.0), qPrintable(why));
    // A colour moved keeps its hue where it has one: the light blue of navy, the pink of maroon.
    if (!kept && text.hsvHue() >= 0)
        QVERIFY2(qAbs(readable.hsvHue() - text.hsvHue()) <= 1 && readable.hsvSaturation() > 0, qPrintable(why));
}

void TestContrast::visibleOn_data() {
    QTest::addColumn<QColor>("mark");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("lighter");
    const QColor lime(0, 255, 0);
    QTest::addRow("3.1:1 on white: kept") << QColor(0x92, 0x92, 0x92) << QColor(Qt::white) << true << false;
    QTest::addRow("2.85:1 on white: darkened") << QColor(0x99, 0x99, 0x99) << QColor(Qt::white) << false << false;
    QTest::addRow("lime on the default face: darkened, still green")
        << lime << QColor(0xef, 0xef, 0xef) << false << false;
    // Lighter than the grey, it gets lighter: darkened it would have to pass the grey and become near black.
    QTest::addRow("lime on mid grey: lightened") << lime << QColor(0x7f, 0x7f, 0x7f) << false << true;
    // Black cannot stand out from a dark fill: the other way.
    QTest::addRow("black dot on a dark fill: lightened")
        << QColor(Qt::black) << QColor(0x3d, 0x3d, 0x3d) << false << true;
    QTest::addRow("disabled grey on a dark button: lightened")
        << QColor(0x80, 0x80, 0x80) << QColor(0x5b, 0x5b, 0x5e) << false << true;
}

// A mark stands out 3:1 (WCAG's figure for what is no body text), moved no further than needed, the way it
// already lies from the background where that way can reach the figure.
void TestContrast::visibleOn() {
    QFETCH(QColor, mark);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    QFETCH(bool, lighter);
    const QColor visible = platform::VisibleOn(mark, background);
    const double ratio = platform::ContrastRatio(visible, background);
    const QString why =
        QStringLiteral("%1 on %2 became %3 (%4:1)").arg(mark.name(), background.name(), visible.name()).arg(ratio);
    QCOMPARE(visible == mark, kept);
    QVERIFY2(ratio >= 3.0, qPrintable(why));
    if (kept) return;
    // Just far enough: short of the text figure, so that a moved mark stays dimmer than a text.
    QVERIFY2(ratio < 4.5, qPrintable(why));
    QCOMPARE(platform::ContrastRatio(visible, Qt::black) > platform::ContrastRatio(mark, Qt::black), lighter);
    if (mark.hsvHue() >= 0) QVERIFY2(qAbs(visible.hsvHue() - mark.hsvHue()) <= 1, qPrintable(why));
}

// What lies behind a text is the nearest parent that paints: a panel's own colour, which its palette does
// not know, through any unpainted widget between; a filled widget's palette; else the window's.
void TestContrast::backgroundBehind() {
    QWidget window;
    QPalette windowPalette = window.palette();
    windowPalette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    window.setPalette(windowPalette);
    TPanel panel(&window);
    panel.SetColor(clLime);
    QWidget between(&panel);
    QLabel onPanel(&panel), throughBetween(&between), onWindow(&window);
    QWidget filled(&panel);
    QPalette filledPalette = filled.palette();
    filledPalette.setColor(QPalette::Window, QColor(Qt::white));
    filled.setPalette(filledPalette);
    filled.setAutoFillBackground(true);
    QLabel onFilled(&filled);

    QCOMPARE(platform::BackgroundBehind(&onPanel), QColor(0, 255, 0));
    QCOMPARE(platform::BackgroundBehind(&throughBetween), QColor(0, 255, 0));
    QCOMPARE(platform::BackgroundBehind(&onFilled), QColor(Qt::white));
    QCOMPARE(platform::BackgroundBehind(&onWindow), QColor(0x30, 0x30, 0x30));
}

KOMPTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
