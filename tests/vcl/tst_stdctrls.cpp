// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Labels, push buttons, the group box and radio buttons.

#include "support/HeldKey.h"
#include "support/TestMain.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

using namespace vcl;

namespace {

// Four radio buttons in a group box on a shown window, with a count of each one's click handler.
struct RadioGroup {
    // Owns the group and, through Qt parenting, the buttons. It has to be declared before group,
    // whose initializer already uses it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TGroupBox* group = new TGroupBox(window.get());
    std::array<TRadioButton*, 4> buttons{};
    std::array<int, 4> clicks{};
    std::vector<int> order;  // option numbers in the order their handlers ran

    RadioGroup() {
        window->resize(600, 300);
        group->SetBounds(10, 10, 560, 260);
        for (int k = 0; k < 4; ++k) {
            buttons[k] = new TRadioButton(group);
            buttons[k]->SetBounds(16, 30 + 50 * k, 500, 40);
            buttons[k]->SetCaption(IntToStr(k + 1));
            // The handler captures this, so a RadioGroup must stay where it was built; k is copied
            // because the loop variable is gone when a click comes.
            buttons[k]->OnClick = [this, k](TObject*) {
                ++clicks[k];
                order.push_back(k + 1);
            };
        }
        window->show();
    }
    // Gives the number of the checked option from 1 to 4, 0 for none and -1 for more than one.
    // With options 2 and 4 checked, checked becomes 2 and then -1; a further one keeps it at -1.
    int Checked() const {
        int checked = 0;
        for (int k = 0; k < 4; ++k)
            if (buttons[k]->Checked()) checked = checked ? -1 : k + 1;
        return checked;
    }
};

}  // namespace

// Tests of single controls, each on a window of its own. The radio tests build a RadioGroup and
// judge it by Checked() for the state and by order for the handlers that ran.
class TestStdCtrls : public QObject {
    Q_OBJECT

private slots:
    void radioCheckedByCodeRunsItsHandlerOnce();
    void radioUncheckedByCodeRunsNothingAndAllCanBeUnchecked();
    void radioUserClickAnywhereInBounds_data();
    void radioUserClickAnywhereInBounds();
    void radioArrowKeyMovesTheCheckAndRunsTheHandler();
    void radioInDisabledGroupIgnoresTheUserButNotCode();
    void radioCaptionWrapsInsideItsWidth();

    void labelSizesItselfAndLiesBeneathSiblings();

    void heldKeyPressesAButtonOnce_data();
    void heldKeyPressesAButtonOnce();
};

void TestStdCtrls::radioCheckedByCodeRunsItsHandlerOnce() {
    RadioGroup g;
    g.buttons[2]->SetChecked(true);
    // The handler ran inside the call, once.
    QCOMPARE(g.clicks, (std::array<int, 4>{0, 0, 1, 0}));
    g.buttons[2]->SetChecked(true);  // already checked: nothing
    QCOMPARE(g.clicks[2], 1);
    g.buttons[0]->SetChecked(true);
    QCOMPARE(g.Checked(), 1);
    QCOMPARE(g.order, (std::vector<int>{3, 1}));
}

void TestStdCtrls::radioUncheckedByCodeRunsNothingAndAllCanBeUnchecked() {
    RadioGroup g;
    g.buttons[1]->SetChecked(true);
    // A plain Qt radio button refuses to give up the only check of an exclusive group, so this
    // loop needs the control's own handling.
    for (TRadioButton* b : g.buttons) b->SetChecked(false);
    QCOMPARE(g.Checked(), 0);
    QCOMPARE(g.order, (std::vector<int>{2}));
    // The group is still exclusive afterwards.
    g.buttons[3]->SetChecked(true);
    g.buttons[0]->SetChecked(true);
    QCOMPARE(g.Checked(), 1);
}

// The buttons are 500 by 40, so x 495 and y 39 lie just inside the right and bottom edges.
void TestStdCtrls::radioUserClickAnywhereInBounds_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addRow("on the indicator") << QPoint(8, 20);
    QTest::addRow("far right, past the caption") << QPoint(495, 20);
    QTest::addRow("bottom edge") << QPoint(250, 39);
}

void TestStdCtrls::radioUserClickAnywhereInBounds() {
    QFETCH(QPoint, at);
    RadioGroup g;
    g.buttons[0]->SetChecked(true);
    // Drops the entry that the check by code has just made, so only user clicks are compared.
    g.order.clear();
    QTest::mouseClick(g.buttons[1], Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(g.Checked(), 2);
    QCOMPARE(g.order, (std::vector<int>{2}));
    // A second click on the checked button runs nothing: it does not change.
    QTest::mouseClick(g.buttons[1], Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(g.order, (std::vector<int>{2}));
}

void TestStdCtrls::radioArrowKeyMovesTheCheckAndRunsTheHandler() {
    RadioGroup g;
    // Without an active window there is no focus widget to send the later keys to.
    QVERIFY(QTest::qWaitForWindowActive(g.window.get()));
    QTest::mouseClick(g.buttons[1], Qt::LeftButton);
    g.buttons[1]->setFocus();
    QTest::keyClick(g.buttons[1], Qt::Key_Down);
    QCOMPARE(g.Checked(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(g.Checked(), 1);
    // The click gives 2, Down gives 3, and the two Ups give 2 and 1.
    QCOMPARE(g.order, (std::vector<int>{2, 3, 2, 1}));
}

void TestStdCtrls::radioInDisabledGroupIgnoresTheUserButNotCode() {
    RadioGroup g;
    g.group->SetEnabled(false);
    QTest::mouseClick(g.buttons[0], Qt::LeftButton);
    QCOMPARE(g.Checked(), 0);
    // Qt's isEnabled() is false under a disabled parent, so Enabled() must report the button's own
    // setting.
    QVERIFY(g.buttons[0]->Enabled());  // its own flag is untouched
    g.buttons[3]->SetChecked(true);
    QCOMPARE(g.Checked(), 4);
    QCOMPARE(g.order, (std::vector<int>{4}));
}

void TestStdCtrls::radioCaptionWrapsInsideItsWidth() {
    // Rows of the button's picture that hold any dark (text) pixel, right of the indicator.
    const auto inkedRows = [](TRadioButton* button) {
        // grab() paints the button although its window is never shown.
        const QImage image = button->grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 30; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    ++rows;
                    break;
                }
        return rows;
    };
    QWidget window;
    auto* button = new TRadioButton(&window);
    button->SetFont({16, true});
    button->SetBounds(0, 0, 300, 40);
    button->SetCaption("Короткий"_ansi);
    const int oneLine = inkedRows(button);
    button->SetCaption("Длинный вариант ответа, который не помещается в одну строку кнопки"_ansi);
    const int wrapped = inkedRows(button);
    // The first condition makes sure that text was drawn at all. The second asks for over half as
    // many inked rows again: with 12 rows for the short caption, the long one needs at least 19.
    QVERIFY2(oneLine > 5 && wrapped > oneLine * 3 / 2, qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(wrapped)));
}

void TestStdCtrls::labelSizesItselfAndLiesBeneathSiblings() {
    QWidget window;
    auto* button = new TButton(&window);
    button->SetBounds(0, 0, 100, 30);
    auto* label = new TLabel(&window);
    label->SetFont({19, false, clMaroon});
    label->SetBounds(10, 5, 41, 24);
    label->SetCaption("Lab2"_ansi);
    const int shortWidth = label->Width();
    label->SetCaption("Результат 18 баллов.     Ваша оценка  4  . "_ansi);
    QVERIFY(label->Width() > 4 * shortWidth);
    QCOMPARE(label->text().size(), 43);  // spaces kept
    window.show();
    // The point lies inside both controls, so childAt() tells which one is on top.
    QCOMPARE(window.childAt(20, 15), button);  // the later label lies beneath the button
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
}

void TestStdCtrls::heldKeyPressesAButtonOnce_data() { AddHeldKeyRows(); }

void TestStdCtrls::heldKeyPressesAButtonOnce() {
    QFETCH(int, key);
    HeldKeyWindow w;
    auto* button = new TButton(&w.window);
    button->SetBounds(0, 0, 80, 30);
    button->OnClick = w.FirstClick();
    QVERIFY(w.Hold(button, key));
    QCOMPARE(w.firstClicks, 1);
    QCOMPARE(w.nextClicks, 0);
    // The focus has moved on, so the repeats of the key went to the next control, and nextClicks
    // shows that they did not press it.
    QCOMPARE(QApplication::focusWidget(), w.next);
}

KOMPTEST_MAIN(TestStdCtrls)
#include "tst_stdctrls.moc"
