// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fonts: the substitute for the classic face, the font widgets are made in, and the fonts Qt's own
// windows keep.

#include "support/TestMain.h"
#include "vcl/ComCtrls.h"
#include "vcl/Graphics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRawFont>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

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
    void qtOwnWindowsKeepTheDesktopFonts_data();
    void qtOwnWindowsKeepTheDesktopFonts();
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

void TestGraphics::qtOwnWindowsKeepTheDesktopFonts_data() {
    QTest::addColumn<bool>("themeMenuFont");
    // A desktop whose theme gives menus a font of their own, and one that has only its general font.
    QTest::addRow("menu font from the theme") << true;
    QTest::addRow("the desktop's font only") << false;
}

void TestGraphics::qtOwnWindowsKeepTheDesktopFonts() {
    QFETCH(bool, themeMenuFont);
    const QFont desktop(QStringLiteral("DejaVu Sans"), 10);
    const QFont menus(QStringLiteral("DejaVu Serif"), 13);
    QApplication::setFont(desktop);
    if (themeMenuFont) QApplication::setFont(menus, "QMenu");
    struct Restore {
        ~Restore() { QApplication::setFont(QFont()); }
    } restore;

    SetMakingFont({19, false});
    SetMakingFont({19, false});  // as every window made in one run does

    // Widgets are made in the classic face at that size, asked for by the installed face it stands for...
    QCOMPARE(QApplication::font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QApplication::font().pixelSize(), 19);
    TRichEdit edit(nullptr);
    QCOMPARE(edit.document()->defaultFont().pixelSize(), 19);
    // ...while the text box's context menu and a message box with its texts keep the desktop's fonts.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    menu->ensurePolished();
    QCOMPARE(menu->font(), themeMenuFont ? menus : desktop);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("komptest"), QStringLiteral("Ошибка."));
    box.ensurePolished();
    QCOMPARE(box.font(), desktop);
    const auto labels = box.findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    for (QLabel* label : labels) {
        label->ensurePolished();
        QCOMPARE(label->font().family(), desktop.family());
        QCOMPARE(label->font().pointSize(), desktop.pointSize());
    }
}

KOMPTEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
