// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A control the user cannot see takes no action.

#include "support/TestMain.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

using namespace vcl;

class TestReach : public QObject {
    Q_OBJECT

private slots:
    void unseenControlTakesNothing_data();
    void unseenControlTakesNothing();
};

void TestReach::unseenControlTakesNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("channel");
    for (const char* control : {"covered button", "hidden button", "hidden option", "hidden cell"})
        for (const char* channel : {"mouse", "keys", "press action", "toggle action", "focus request"})
            QTest::addRow("%s, %s", control, channel) << control << channel;
}

// A button under a panel that covers it whole, and a button, an option and a cell on a hidden panel:
// whatever reaches them, no handler runs, no check changes and the focus stays where it was.
void TestReach::unseenControlTakesNothing() {
    QFETCH(QString, control);
    QFETCH(QString, channel);
    QWidget window;
    window.resize(400, 300);
    auto* focusHolder = new TButton(&window);
    focusHolder->SetBounds(300, 0, 80, 30);
    auto* covered = new TButton(&window);
    covered->SetBounds(10, 10, 80, 30);
    auto* cover = new TPanel(&window);
    cover->SetBounds(0, 0, 200, 100);
    auto* hidden = new TPanel(&window);
    hidden->SetBounds(0, 120, 300, 150);
    auto* hiddenButton = new TButton(hidden);
    hiddenButton->SetBounds(10, 10, 80, 30);
    auto* group = new TGroupBox(hidden);
    group->SetBounds(100, 0, 100, 100);
    auto* option = new TRadioButton(group);
    option->SetBounds(10, 20, 80, 20);
    auto* cell = new TPanel(hidden);
    cell->SetBounds(220, 10, 40, 40);
    new TPanelRow(hidden, {cell});
    int handled = 0;
    for (TButton* button : {covered, hiddenButton}) button->OnClick = [&](TObject*) { ++handled; };
    option->OnClick = [&](TObject*) { ++handled; };
    cell->OnClick = [&](TObject*) { ++handled; };
    hidden->Hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focusHolder->setFocus();

    QWidget* target = control == "covered button"  ? static_cast<QWidget*>(covered)
                      : control == "hidden button" ? static_cast<QWidget*>(hiddenButton)
                      : control == "hidden option" ? static_cast<QWidget*>(option)
                                                   : static_cast<QWidget*>(cell);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->state().invisible);
    QVERIFY(!iface->state().focusable);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    if (channel == "mouse") {
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
    }
    if (channel == "keys") {
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
    }
    if (channel == "press action") iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    if (channel == "toggle action") iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    if (channel == "focus request") {
        iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        target->setFocus();
    }
    QCOMPARE(handled, 0);
    QVERIFY(!option->Checked());
    QCOMPARE(QApplication::focusWidget(), focusHolder);

    // Once in view, the same control acts.
    hidden->Show();
    cover->Hide();
    QVERIFY(!iface->state().invisible && iface->state().focusable);
    iface->actionInterface()->doAction(iface->actionInterface()->actionNames().value(0));
    QCOMPARE(handled, 1);
}

KOMPTEST_MAIN(TestReach)
#include "tst_reach.moc"
