// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What every control shares: here, alignment to the parent's client area.

#include "support/TestMain.h"
#include "vcl/ExtCtrls.h"

#include <QTest>

using namespace vcl;

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void clientAlignmentFollowsTheParent();
};

void TestControls::clientAlignmentFollowsTheParent() {
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto* panel = new TPanel(&window);
    panel->SetBounds(-8, 32, 10, 10);
    panel->SetAlign(alClient);
    QCOMPARE(panel->geometry(), window.rect());
    window.resize(640, 480);
    QCOMPARE(panel->geometry(), QRect(0, 0, 640, 480));
}

KOMPTEST_MAIN(TestControls)
#include "tst_controls.moc"
