// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fonts: the substitute for the classic face.

#include "support/TestMain.h"
#include "vcl/Graphics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace vcl;

namespace {

// Every letter of a Russian text has a glyph in the font as it shows (glyph 0 is the empty box of a face
// that lacks the letter).
void VerifyEveryLetterHasAGlyph(const QFont& font) {
    QTextLayout layout(QStringLiteral("Время работы  Ёё"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 index : run.glyphIndexes()) {
            QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
            ++glyphs;
        }
    QCOMPARE(glyphs, 16);
}

// The font names the face it shows in, which is installed: a request for a face that is not makes the font
// database search and sort every fallback face first. The classic face keeps its substitute all the same,
// for any font asked for by the classic name.
void VerifyAsksForAnInstalledFace(const QFont& font, const QString& substitute) {
    QVERIFY2(QFontDatabase::families().contains(font.family()), qPrintable(font.family()));
    QCOMPARE(font.family(), QFontInfo(font).family());
    // Qt keeps the names of substitutes in lower case.
    QCOMPARE(QFont::substitute(QStringLiteral("MS Sans Serif")), substitute.toLower());
}

}  // namespace

class TestGraphics : public QObject {
    Q_OBJECT

private slots:
    void russianLettersShowWhateverTheSubstitute_data();
    void russianLettersShowWhateverTheSubstitute();
    void missingSubstituteStillShowsRussian();
};

void TestGraphics::russianLettersShowWhateverTheSubstitute_data() {
    QTest::addColumn<QString>("substitute");
    QTest::addColumn<bool>("mergingOff");
    QTest::addColumn<int>("pixels");
    // Different sizes, so that no font made for one row is reused for the other.
    QTest::addRow("Liberation Sans covers Cyrillic") << "Liberation Sans" << true << 21;
    QTest::addRow("a face without Cyrillic") << "DejaVu Math TeX Gyre" << false << 23;
}

void TestGraphics::russianLettersShowWhateverTheSubstitute() {
    QFETCH(QString, substitute);
    QFETCH(bool, mergingOff);
    QFETCH(int, pixels);
    struct Restore {
        ~Restore() { RegisterFontSubstitutes(); }
    } restore;
    RegisterFontSubstitutes(substitute);
    const QFont font = MakeFont({pixels, false});
    QCOMPARE(QFontInfo(font).family(), substitute);
    VerifyAsksForAnInstalledFace(font, substitute);
    QCOMPARE(bool(font.styleStrategy() & QFont::NoFontMerging), mergingOff);
    VerifyEveryLetterHasAGlyph(font);
}

void TestGraphics::missingSubstituteStillShowsRussian() {
    // A substitute that is not installed: the face the system stands in with decides, as it shows.
    struct Restore {
        ~Restore() { RegisterFontSubstitutes(); }
    } restore;
    RegisterFontSubstitutes(QStringLiteral("No Such Face For Tests"));
    const QFont font = MakeFont({25, false});
    VerifyEveryLetterHasAGlyph(font);
    VerifyAsksForAnInstalledFace(font, QStringLiteral("No Such Face For Tests"));
}

KOMPTEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
