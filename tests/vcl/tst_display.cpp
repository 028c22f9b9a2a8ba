// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What showing controls costs beyond what the user sees: the group box's frame drawn on this thread
// alone, and settings of hidden controls that take effect when they are shown.

#include "support/TestMain.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QTextBlock>

#include <algorithm>

using namespace vcl;

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void groupBoxFrameIsDrawnByThisThreadAlone();
    void hiddenControlsShowTheirSettingsWhenShown();
};

namespace {

int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

void TestDisplay::groupBoxFrameIsDrawnByThisThreadAlone() {
    // The size the test screen gives the answer group: the style stretched its frame picture over it on
    // helper threads, which woke 30 seconds later to end.
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 1000, 320);
    auto* box = new TGroupBox(&panel);
    box->SetFont({16, true});
    box->SetBounds(40, 20, 920, 260);
    box->SetCaption("Ответы"_ansi);
    const int threads = ThreadCount();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage image = panel.grab().toImage();
    QCOMPARE(ThreadCount(), threads);

    // An outline below the title, darker than the panel on all four sides, and a lighter line inside it;
    // the title itself in the text colour above the outline.
    const QColor outside = image.pixelColor(20, 150);
    const int top =
        20 + std::max(box->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), box->fontMetrics().height()) + 4;
    const auto darker = [&](QPoint at) { return image.pixelColor(at).lightness() < outside.lightness() - 15; };
    QVERIFY(darker({500, top}));
    QVERIFY(darker({500, 20 + 259}));
    QVERIFY(darker({41, 150}));
    QVERIFY(darker({40 + 919, 150}));
    QVERIFY(!darker({500, top - 1}));
    QVERIFY(!darker({40 + 920, 150}));
    const QColor inner = image.pixelColor(500, top + 1);
    QVERIFY(inner.lightness() < outside.lightness() && inner.lightness() > image.pixelColor(500, top).lightness());
    QCOMPARE(image.pixelColor(500, 150), outside);
    int titlePixels = 0;
    for (int x = 40; x < 140; ++x)
        for (int y = 20; y < top; ++y)
            if (image.pixelColor(x, y).lightness() < 80) ++titlePixels;
    QVERIFY(titlePixels > 50);
}

void TestDisplay::hiddenControlsShowTheirSettingsWhenShown() {
    // As on the test panel: controls made and set while their parent is hidden.
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 600, 400);
    auto* box = new TGroupBox(&panel);
    box->SetBounds(10, 10, 300, 200);
    box->SetFont({16, true});
    box->SetCaption("Ответы"_ansi);
    auto* edit = new TRichEdit(&panel);
    edit->SetBounds(320, 10, 250, 100);
    edit->SetFont({19, false});
    edit->Lines->Add("Вопрос"_ansi);
    // What a client asks before they are shown is already what was set.
    QCOMPARE(box->Caption(), "Ответы"_ansi);
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), QStringLiteral("Ответы"));
    QCOMPARE(QFontInfo(edit->font()).pixelSize(), 19);
    QCOMPARE(edit->Lines->Strings(0), "Вопрос"_ansi);

    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(box->title(), QStringLiteral("Ответы"));
    QCOMPARE(box->contentsRect().top() > QFontMetrics(box->font()).height(), true);
    const QFont shown = edit->document()->defaultFont();
    QCOMPARE(QFontInfo(shown).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(shown).pixelSize(), 19);
    // Laid out in that font: as a box shown first and given the font then lays the line out.
    auto* shownFirst = new TRichEdit(&panel);
    shownFirst->SetBounds(320, 120, 250, 100);
    shownFirst->show();
    shownFirst->SetFont({19, false});
    shownFirst->Lines->Add("Вопрос"_ansi);
    const auto lineHeight = [](TRichEdit* control) {
        return control->document()->firstBlock().layout()->lineAt(0).height();
    };
    QCOMPARE(lineHeight(edit), lineHeight(shownFirst));
    QVERIFY(lineHeight(edit) > 19);

    // Set while shown, they take effect at once.
    box->SetCaption("Другой"_ansi);
    QCOMPARE(box->title(), QStringLiteral("Другой"));
    edit->SetFont({13, true});
    QCOMPARE(QFontInfo(edit->document()->defaultFont()).pixelSize(), 13);
}

KOMPTEST_MAIN(TestDisplay)
#include "tst_display.moc"
