// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object and the form.

#include "support/TestMain.h"
#include "support/TimerSeam.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QTest>

using namespace vcl;

// Checks how the shared Application object and a form behave when handlers throw, when a form is
// activated repeatedly and when a close handler picks the outcome. Each test lets lambdas record
// what happened in local variables and compares them afterwards. The tests share one Application:
// the error hook is taken off again, each form is deleted by its test, and the activation test
// ends with no main form, so the form in the close test can become it. That last test leaves
// Application terminated.
class TestForms : public QObject {
    Q_OBJECT

private slots:
    void errorInHandlerIsShownAndTheNextEventHandled();

    void formActivationRunsOncePerRun();
    void formCloseActionDecides();
};

void TestForms::errorInHandlerIsShownAndTheNextEventHandled() {
    QStringList shown;
    Application->OnShowException = [&](const QString& message) { shown << message; };
    QWidget window;
    auto* button = new TButton(&window);
    button->SetBounds(0, 0, 100, 30);
    TStringList list;
    int runs = 0;
    button->OnClick = [&](TObject*) {
        ++runs;
        (void)list.Strings(runs);  // fails every time: the list is empty
    };
    TTimer timer(&window);
    timer.OnTimer = [&](TObject*) { throw Exception("Timer failed"); };
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    FireTimer(&timer);
    // The hook writes to the local shown list by reference, so it has to go before that list does.
    Application->OnShowException = nullptr;
    QCOMPARE(runs, 2);
    // Click number n asks for index n, so the two messages differ and show that both clicks got
    // through.
    QCOMPARE(shown, (QStringList{"List index out of bounds (1).", "List index out of bounds (2).", "Timer failed."}));
}

void TestForms::formActivationRunsOncePerRun() {
    auto* other = new QWidget;  // another program's window, as far as the form can tell
    TForm* form = nullptr;
    struct Probe : TForm {};
    Probe* probe = nullptr;
    Application->CreateForm(probe);
    form = probe;
    int activations = 0;
    form->OnActivate = [&](TObject*) { ++activations; };
    // Input that arrives before the window system activates the form activates it first.
    auto* button = new TButton(form);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(activations, 1);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    other->show();
    // Losing and regaining the active window, then minimizing and restoring, must not count as new
    // activations.
    QApplication::setActiveWindow(other);
    QApplication::setActiveWindow(form);
    form->showMinimized();
    form->showNormal();
    QApplication::setActiveWindow(form);
    QCOMPARE(activations, 1);
    delete other;
    delete form;
    QCOMPARE(Application->MainForm(), nullptr);
}

void TestForms::formCloseActionDecides() {
    struct Probe : TForm {};
    Probe* form = nullptr;
    Application->CreateForm(form);
    TCloseAction next = caNone;
    TCloseAction seen = caNone;  // until the event says otherwise
    form->OnClose = [&](TObject*, TCloseAction& action) {
        seen = action;
        action = next;
    };
    form->show();
    form->Close();
    QCOMPARE(seen, caHide);  // the default action comes in
    QVERIFY(form->isVisible());
    QVERIFY(!Application->Terminated());
    next = caHide;
    form->Close();
    QVERIFY(!form->isVisible());
    QVERIFY(Application->Terminated());  // it was the main form
    delete form;
}

KOMPTEST_MAIN(TestForms)
#include "tst_forms.moc"
