// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on one screen of the table of screens schools have, at one scale (the build runs this program
// once for each size and scale, with QT_SCALE_FACTOR and an offscreen screen of that many pixels): a whole
// test taken with the keyboard alone and another with the mouse alone, each control seen where it acts,
// and the result read; then the same in the window restored to its stored size, as a window manager that
// offers a maximize button does. The layout keeps its pixels throughout.

#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "testdata/TestStore.h"

#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace testdata;

namespace {

// The part of the form's client area that shows the main panel: all of it but the scroll bars shown.
QRect View(const TBForm1* f) {
    QRect view = f->rect();
    for (const QScrollBar* bar : f->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden()) continue;
        if (bar->orientation() == Qt::Horizontal)
            view.setBottom(std::min(view.bottom(), bar->y() - 1));
        else
            view.setRight(std::min(view.right(), bar->x() - 1));
    }
    return view;
}

QRect InForm(const QWidget* control) { return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size()); }

// As much of the control as the view can hold is in the view, and nothing covers it: the candidate sees it.
bool Seen(const TBForm1* f, const QWidget* control, QString* why = nullptr) {
    const QRect view = View(f);
    const QRect at = InForm(control);
    const QRect shown = at & view;
    // One wider or taller than the view (an option 880 wide in a view of 512) shows from its start: an
    // option's ring and first words, the topic line's first words.
    const auto fits = [](int low, int length, int shownLength, int viewLow, int viewLength) {
        return length <= viewLength ? shownLength == length : low >= viewLow && shownLength > 0;
    };
    const bool seen = control->isVisible() && fits(at.left(), at.width(), shown.width(), view.left(), view.width()) &&
                      fits(at.top(), at.height(), shown.height(), view.top(), view.height());
    if (!seen && why)
        *why = QStringLiteral("%1 at %2,%3 %4x%5 in a view of %6x%7")
                   .arg(control->objectName())
                   .arg(at.x())
                   .arg(at.y())
                   .arg(at.width())
                   .arg(at.height())
                   .arg(view.width())
                   .arg(view.height());
    return seen;
}

// Where the slider of a scroll bar lies, in the bar's own pixels.
QRect SliderOf(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// Drags the slider along its bar by so many pixels, as the mouse does.
void Drag(QScrollBar* bar, int pixels) {
    const QPoint from = SliderOf(bar).center();
    const QPoint to = from + (bar->orientation() == Qt::Horizontal ? QPoint(pixels, 0) : QPoint(0, pixels));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
}

// Scrolls with the mouse until the control is seen: a click on a bar's arrow, or, where the arrows' steps
// pass it by, a drag of the slider; false when the bars cannot bring it.
bool ScrollToWithTheMouse(TBForm1* f, const QWidget* control) {
    for (int step = 0; step < 100 && !Seen(f, control); ++step) {
        const QRect view = View(f);
        const QRect at = InForm(control);
        bool moved = false;
        for (QScrollBar* bar : f->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
            if (bar->isHidden()) continue;
            const bool horizontal = bar->orientation() == Qt::Horizontal;
            const int low = horizontal ? at.left() : at.top();
            const int high = horizontal ? at.right() : at.bottom();
            const int viewLow = horizontal ? view.left() : view.top();
            const int viewHigh = horizontal ? view.right() : view.bottom();
            const bool fits = high - low <= viewHigh - viewLow;
            if (low >= viewLow && (high <= viewHigh || (!fits && low >= viewLow && low < viewHigh))) continue;
            const int before = bar->value();
            if (step < 40) {
                // The arrow at the bar's end.
                const int length = horizontal ? bar->width() : bar->height();
                const int thick = horizontal ? bar->height() : bar->width();
                const int along = low < viewLow ? thick / 2 : length - thick / 2;
                const QPoint arrow = horizontal ? QPoint(along, thick / 2) : QPoint(thick / 2, along);
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow);
            } else {
                // A pixel at a time, towards the control.
                Drag(bar, low < viewLow ? -1 : 1);
            }
            moved = moved || bar->value() != before;
        }
        if (!moved && step >= 40) return false;
    }
    return Seen(f, control);
}

// Presses Tab until target has the focus, each control the focus passes seen as it gets it.
bool TabTo(TestWindow& w, const QWidget* target, QString* why) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
        w.KeyToFocus(Qt::Key_Tab);
        if (!Seen(w.Form(), QApplication::focusWidget(), why)) return false;
    }
    *why = QStringLiteral("Tab never reached ") + target->objectName();
    return QApplication::focusWidget() == target;
}

// The form lies on its screen: its client area within the screen's available area.
bool OnScreen(const TBForm1* f) {
    return f->screen()->availableGeometry().contains(QRect(f->mapToGlobal(QPoint(0, 0)), f->size()));
}

}  // namespace

class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlReachable_data();
    void everyControlReachable();
};

void TestScreens::initTestCase() {
    const QSize physical = QGuiApplication::primaryScreen()->geometry().size() * qApp->devicePixelRatio();
    qInfo("screen %dx%d at a scale of %g: %dx%d logical pixels", physical.width(), physical.height(),
          qApp->devicePixelRatio(), QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height());
}

void TestScreens::everyControlReachable_data() {
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("keyboard");
    QTest::addRow("maximized, keyboard") << false << true;
    QTest::addRow("maximized, mouse") << false << false;
    // openbox offers a maximize button and restores the window to its stored size, 747x810 with its frame.
    QTest::addRow("restored, keyboard") << true << true;
    QTest::addRow("restored, mouse") << true << false;
}

void TestScreens::everyControlReachable() {
    QFETCH(bool, restored);
    QFETCH(bool, keyboard);
    TestWindow w;
    TBForm1* f = w.Form();
    if (restored) {
        f->showNormal();
        QTRY_COMPARE(f->windowState(), Qt::WindowNoState);
        QTest::qWait(20);  // the stored bounds applied again once the form shows in its normal state
        // Within the screen, as window managers keep a window.
        const QRect available = f->screen()->availableGeometry();
        f->setGeometry(QRect(available.topLeft(), QSize(747, 790).boundedTo(available.size())));
    }
    QVERIFY(OnScreen(f));
    QString why;

    // The first screen: each variant button, and the window's controls keep their stored pixels.
    QCOMPARE(f->Button1->geometry(), QRect(100, 110, 140, 50));
    for (QWidget* control : {static_cast<QWidget*>(f->Lab1), static_cast<QWidget*>(f->Button1),
                             static_cast<QWidget*>(f->Button2), static_cast<QWidget*>(f->Button3)})
        QVERIFY2(ScrollToWithTheMouse(f, control) || (Seen(f, control, &why), false), qPrintable(why));

    if (keyboard) {
        QVERIFY(ScrollToWithTheMouse(f, f->Button1));  // back where it started
        f->Button1->SetFocus();
        w.KeyToFocus(Qt::Key_Space);
    } else {
        QVERIFY(ScrollToWithTheMouse(f, f->Button1));
        w.Start(1);
    }
    QVERIFY(f->Panel2->Visible());
    QCOMPARE(f->P(24)->geometry(), QRect(920, 0, 40, 40));

    // Every question shown and answered: by Page Down and the arrows on the focused option, or by clicks on
    // its cell and an option, each seen where it acts.
    for (int n = 1; n <= QuestionCount; ++n) {
        if (keyboard) {
            if (n > 1) w.KeyToFocus(Qt::Key_PageDown);
            QCOMPARE(CurrentQuestion, n);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(Seen(f, focus, &why), qPrintable(why));
            w.KeyToFocus(Qt::Key_Down);
        } else {
            QVERIFY2(ScrollToWithTheMouse(f, f->P(n)), qPrintable(f->P(n)->objectName()));
            w.Show(n);
            QCOMPARE(CurrentQuestion, n);
            QVERIFY2(ScrollToWithTheMouse(f, f->RadioButton(2)), "an option");
            w.Pick(2);
        }
    }
    QVERIFY(f->Button4->isEnabled());

    // The result, asked for and read.
    if (keyboard) {
        // Tab from the option goes on through the window's controls to "Результат", each seen on its way.
        QVERIFY2(TabTo(w, f->Button4, &why), qPrintable(why));
        w.KeyToFocus(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), f->Lab2);
        QVERIFY2(Seen(f, f->Lab2, &why), qPrintable(why));
    } else {
        QVERIFY(ScrollToWithTheMouse(f, f->Button4));
        TestWindow::Click(f->Button4);
    }
    QVERIFY(f->Lab2->isVisible());
    for (QWidget* control :
         {static_cast<QWidget*>(f->Lab2), static_cast<QWidget*>(f->Lab3), static_cast<QWidget*>(f->Button5)})
        QVERIFY2(ScrollToWithTheMouse(f, control) || (Seen(f, control, &why), false), qPrintable(why));
    QVERIFY(f->Lab2->text().contains(QStringLiteral("Результат")));

    // "Очистить" brings back the first screen, its buttons within reach.
    if (keyboard) {
        QVERIFY2(TabTo(w, f->Button5, &why), qPrintable(why));
        w.KeyToFocus(Qt::Key_Space);
        QVERIFY2(Seen(f, QApplication::focusWidget(), &why), qPrintable(why));
    } else {
        TestWindow::Click(f->Button5);
    }
    QVERIFY(!f->Panel2->Visible());
    QVERIFY(ScrollToWithTheMouse(f, f->Button3));
    QVERIFY(OnScreen(f));
    QVERIFY2(w.Messages().isEmpty(), qPrintable(w.Messages().join(u' ')));
}

KOMPTEST_MAIN(TestScreens)
#include "tst_screens.moc"
