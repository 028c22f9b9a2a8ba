// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Panels, the keyboard row over a strip of panels, and the timer.

#include "support/HeldKey.h"
#include "support/TestMain.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <vector>

using namespace vcl;

// Drives the timer, the panels and the keyboard row with simulated input and running timers, and
// counts the handler calls that result. Each test builds its own controls and counters, so no
// state passes from one to the next. Qt Test pairs a slot with its "_data" twin by name and runs
// it once for each row, so the two must be renamed together.
class TestExtCtrls : public QObject {
    Q_OBJECT

private slots:
    void timerRestartsOnEnableAndCancelsOnDisable();

    void panelClick_data();
    void panelClick();
    void panelRowKeyboard();
    void heldKeyPressesACellOnce_data();
    void heldKeyPressesACellOnce();
};

void TestExtCtrls::timerRestartsOnEnableAndCancelsOnDisable() {
    TTimer timer(nullptr);
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    timer.SetInterval(200);
    QVERIFY(!timer.Running());  // a new timer is stopped
    timer.SetEnabled(true);
    QVERIFY(timer.Running());
    QTest::qWait(100);
    timer.SetEnabled(true);  // the state it has: no restart
    // Halfway through the 200 ms interval about 100 ms remain, whereas a restart would show nearly
    // 200.
    QVERIFY2(timer.RemainingTime() <= 110, qPrintable(QString::number(timer.RemainingTime())));
    timer.SetEnabled(false);
    QCOMPARE(timer.RemainingTime(), -1);
    // Longer than the 100 ms or so that were left, so an event still pending would fire within the
    // wait.
    QTest::qWait(250);
    QCOMPARE(fired, 0);  // the pending event was cancelled
    timer.SetEnabled(true);
    // More than 150 ms rules out resuming with the remainder from before the stop.
    QVERIFY(timer.RemainingTime() > 150);  // a full interval again
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 2000);
    // The clock starts after the timer does, and Qt's coarse timers may fire 5% early, here 10 ms,
    // so the bound is 190 rather than 200.
    QVERIFY(clock.elapsed() >= 190);
}

// What the mouse does to a panel.
using Gesture = std::function<void(QWidget*)>;
// Lets the function travel through the test table, which stores its cells as QVariant.
Q_DECLARE_METATYPE(Gesture)

void TestExtCtrls::panelClick_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addRow("left click") << Gesture([](QWidget* panel) { QTest::mouseClick(panel, Qt::LeftButton); }) << 1;
    QTest::addRow("right click") << Gesture([](QWidget* panel) { QTest::mouseClick(panel, Qt::RightButton); }) << 0;
    QTest::addRow("press inside, release outside") << Gesture([](QWidget* panel) {
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // In the panel's own coordinates: x = 60 lies beyond its width of 40, yet the release
        // still goes to the panel.
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    }) << 0;
    QTest::addRow("double click") << Gesture([](QWidget* panel) {
        QTest::mouseClick(panel, Qt::LeftButton);
        QTest::mouseDClick(panel, Qt::LeftButton);
    }) << 1;
}

void TestExtCtrls::panelClick() {
    QFETCH(Gesture, gesture);
    QFETCH(int, clicks);
    QWidget window;
    auto* panel = new TPanel(&window);
    panel->SetBounds(10, 10, 40, 40);
    int count = 0;
    panel->OnClick = [&](TObject*) { ++count; };
    window.show();
    gesture(panel);
    QCOMPARE(count, clicks);
}

void TestExtCtrls::panelRowKeyboard() {
    QWidget window;
    auto* before = new TButton(&window);
    auto* strip = new TPanel(&window);
    strip->SetBounds(0, 40, 200, 40);
    std::vector<TPanel*> cells;
    std::vector<int> clicked;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(new TPanel(strip));
        cells.back()->SetBounds(40 * i, 0, 40, 40);
        cells.back()->OnClick = [&clicked, i](TObject*) { clicked.push_back(i); };
    }
    new TPanelRow(strip, cells);
    window.show();
    // Without an active window QApplication::focusWidget() is null, and the focus checks below
    // would fail.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // A mouse click makes a cell current without taking the focus.
    QTest::mouseClick(cells[2], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(cells[2]->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(before, Qt::Key_Tab);
    // Tab enters the row at the current cell, the one clicked, not at the first.
    QCOMPARE(QApplication::focusWidget(), cells[2]);
    QTest::keyClick(cells[2], Qt::Key_Right);
    // Each move shifts the focus, so the next key goes to whichever cell holds it now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // stays on the last
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // stays on the first
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // The mouse gave 2; Right then Space gave 3; End and Return gave 4; Home and Enter gave 0.
    QCOMPARE(clicked, (std::vector<int>{2, 3, 4, 0}));
    QCOMPARE(QApplication::focusWidget(), cells[0]);
    // A mouse click on another cell leaves the focus where it is, and the keys still act there.
    QTest::mouseClick(cells[3], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), cells[0]);
    QTest::keyClick(cells[0], Qt::Key_Space);
    QTest::keyClick(cells[0], Qt::Key_Right);
    // Right counts from the focused cell 0 and reaches 1; counted from the clicked cell 3 it would
    // reach 4.
    QCOMPARE(QApplication::focusWidget(), cells[1]);
    QCOMPARE(clicked, (std::vector<int>{2, 3, 4, 0, 3, 0}));
}

void TestExtCtrls::heldKeyPressesACellOnce_data() { AddHeldKeyRows(); }

// The cell's click is counted once however long the key is held. The focus ends on the next
// control, which must not take the same held key as a click of its own.
void TestExtCtrls::heldKeyPressesACellOnce() {
    QFETCH(int, key);
    HeldKeyWindow w;
    auto* strip = new TPanel(&w.window);
    strip->SetBounds(100, 0, 80, 40);
    auto* cell = new TPanel(strip);
    cell->SetBounds(0, 0, 40, 40);
    cell->OnClick = w.FirstClick();
    new TPanelRow(strip, {cell});
    QVERIFY(w.Hold(cell, key));
    QCOMPARE(w.firstClicks, 1);
    QCOMPARE(w.nextClicks, 0);
    QCOMPARE(QApplication::focusWidget(), w.next);
}

KOMPTEST_MAIN(TestExtCtrls)
#include "tst_extctrls.moc"
