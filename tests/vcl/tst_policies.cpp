// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Application-wide settings: the font widgets are made in, and the fonts Qt's own windows keep.

#include "support/TestMain.h"
#include "vcl/ComCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/Policies.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace vcl;

class TestPolicies : public QObject {
    Q_OBJECT

private slots:
    void qtOwnWindowsKeepTheDesktopFonts_data();
    void qtOwnWindowsKeepTheDesktopFonts();
};

void TestPolicies::qtOwnWindowsKeepTheDesktopFonts_data() {
    QTest::addColumn<bool>("themeMenuFont");
    // A desktop whose theme gives menus a font of their own, and one that has only its general font.
    QTest::addRow("menu font from the theme") << true;
    QTest::addRow("the desktop's font only") << false;
}

void TestPolicies::qtOwnWindowsKeepTheDesktopFonts() {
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

KOMPTEST_MAIN(TestPolicies)
#include "tst_policies.moc"
