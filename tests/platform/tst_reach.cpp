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

#include <functional>

using namespace platform;
using namespace vcl;

class TestReach : public QObject {
    Q_OBJECT

private slots:
    void unseenControlTakesNothing_data();
    void unseenControlTakesNothing();
};

namespace {

// The controls a case sets out: a button under a panel that covers it whole, and a button, an option and a
// cell on a hidden panel.
struct Scene {
    TButton* covered = nullptr;
    TButton* hiddenButton = nullptr;
    TRadioButton* option = nullptr;
    TPanel* cell = nullptr;
};

using PickControl = std::function<QWidget*(const Scene&)>;
// What reaches the control: the control and its accessible object.
using Channel = std::function<void(QWidget*, QAccessibleInterface*)>;

void Act(QAccessibleInterface* iface, const QString& action) { iface->actionInterface()->doAction(action); }

}  // namespace

Q_DECLARE_METATYPE(PickControl)
Q_DECLARE_METATYPE(Channel)

void TestReach::unseenControlTakesNothing_data() {
    QTest::addColumn<PickControl>("pick");
    QTest::addColumn<Channel>("channel");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const Channel mouse = [](QWidget* target, QAccessibleInterface*) {
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
    };
    const Channel keys = [](QWidget* target, QAccessibleInterface*) {
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
    };
    const Channel focusRequest = [](QWidget* target, QAccessibleInterface* iface) {
        Act(iface, QAccessibleActionInterface::setFocusAction());
        target->setFocus();
    };
    // Each control's own action, the one it offers in view, and, for a button, the other one a button
    // takes alike (a panel takes no other: a toggle on a cell does nothing, seen or not).
    const struct {
        const char* name;
        PickControl pick;
        QString own;
        QString other;
    } controls[] = {
        {"covered button", [](const Scene& s) { return s.covered; }, press, toggle},
        {"hidden button", [](const Scene& s) { return s.hiddenButton; }, press, toggle},
        {"hidden option", [](const Scene& s) { return s.option; }, toggle, press},
        {"hidden cell", [](const Scene& s) { return s.cell; }, press, {}},
    };
    const auto byAction = [](const QString& action) {
        return Channel([action](QWidget*, QAccessibleInterface* iface) { Act(iface, action); });
    };
    for (const auto& c : controls) {
        const auto row = [&](const QString& channel, const Channel& reach) {
            QTest::addRow("%s, %s", c.name, qPrintable(channel)) << c.pick << reach;
        };
        row(QStringLiteral("mouse"), mouse);
        row(QStringLiteral("keys"), keys);
        row(c.own.toLower() + QStringLiteral(" action"), byAction(c.own));
        if (!c.other.isEmpty()) row(c.other.toLower() + QStringLiteral(" action"), byAction(c.other));
        row(QStringLiteral("focus request"), focusRequest);
    }
}

// Whatever reaches an unseen control, no handler runs, no check changes and the focus stays where it was.
void TestReach::unseenControlTakesNothing() {
    QFETCH(PickControl, pick);
    QFETCH(Channel, channel);
    QWidget window;
    window.resize(400, 300);
    auto* focusHolder = new TButton(&window);
    focusHolder->SetBounds(300, 0, 80, 30);
    Scene scene;
    scene.covered = new TButton(&window);
    scene.covered->SetBounds(10, 10, 80, 30);
    auto* cover = new TPanel(&window);
    cover->SetBounds(0, 0, 200, 100);
    auto* hidden = new TPanel(&window);
    hidden->SetBounds(0, 120, 300, 150);
    scene.hiddenButton = new TButton(hidden);
    scene.hiddenButton->SetBounds(10, 10, 80, 30);
    auto* group = new TGroupBox(hidden);
    group->SetBounds(100, 0, 100, 100);
    scene.option = new TRadioButton(group);
    scene.option->SetBounds(10, 20, 80, 20);
    scene.cell = new TPanel(hidden);
    scene.cell->SetBounds(220, 10, 40, 40);
    new TPanelRow(hidden, {scene.cell});
    int handled = 0;
    for (TButton* button : {scene.covered, scene.hiddenButton}) button->OnClick = [&](TObject*) { ++handled; };
    scene.option->OnClick = [&](TObject*) { ++handled; };
    scene.cell->OnClick = [&](TObject*) { ++handled; };
    hidden->Hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focusHolder->setFocus();

    QWidget* target = pick(scene);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->state().invisible);
    QVERIFY(!iface->state().focusable);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    channel(target, iface);
    QCOMPARE(handled, 0);
    QVERIFY(!scene.option->Checked());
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
