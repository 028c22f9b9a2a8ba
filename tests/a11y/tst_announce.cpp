// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is told as controls change: each change once, and nothing for no change. Runs on
// a real X display with an accessibility bus (x11-session.sh --a11y): elsewhere Qt tells nobody anything.

#include "platform/AccessibilityEvents.h"
#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "support/TimerSeam.h"
#include "testdata/Bank.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;
using namespace vcl;

class TestAnnounce : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void screenReaderHearsEachChangeOnce_data();
    void screenReaderHearsEachChangeOnce();
    void questionReplacedInOneChange();
    void displayToldAsOneFocus_data();
    void displayToldAsOneFocus();
    void resultHeardWithItsTimeAsTheFocusArrives_data();
    void resultHeardWithItsTimeAsTheFocusArrives();
    void clearingTellsTheFocusOnTheFirstVariant_data();
    void clearingTellsTheFocusOnTheFirstVariant();
};

namespace {

// The events Qt hands to assistive technology, as they happen.
std::vector<std::pair<QObject*, QAccessible::Event>>& Heard() {
    static std::vector<std::pair<QObject*, QAccessible::Event>> heard;
    return heard;
}

int HeardOf(QObject* object, QAccessible::Event type) {
    int count = 0;
    for (const auto& [source, heard] : Heard())
        if (source == object && heard == type) ++count;
    return count;
}

// A control of one kind on a parent, with the way to set its caption.
struct Captioned {
    QWidget* control;
    std::function<void(const AnsiString&)> setCaption;
};
using MakeCaptioned = std::function<Captioned(TPanel* parent)>;

template <class Control>
Captioned Make(TPanel* parent) {
    auto* c = new Control(parent);
    return {c, [c](const AnsiString& s) { c->SetCaption(s); }};
}

}  // namespace

Q_DECLARE_METATYPE(MakeCaptioned)

void TestAnnounce::initTestCase() {
    // Qt connects to the accessibility bus after start-up.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestAnnounce::init() {
    Heard().clear();
    // What passes the layer's own filter, as the platform's bridge would get it.
    platform::SetAccessibilityListener(
        [](QAccessibleEvent* event) { Heard().emplace_back(event->object(), event->type()); });
}

void TestAnnounce::cleanup() { platform::SetAccessibilityListener(nullptr); }

void TestAnnounce::screenReaderHearsEachChangeOnce_data() {
    QTest::addColumn<MakeCaptioned>("make");
    QTest::addColumn<bool>("shown");
    for (const bool shown : {false, true}) {
        const char* when = shown ? "shown" : "hidden";
        QTest::addRow("option, %s", when) << MakeCaptioned(&Make<TRadioButton>) << shown;
        QTest::addRow("push button, %s", when) << MakeCaptioned(&Make<TButton>) << shown;
        QTest::addRow("label, %s", when) << MakeCaptioned(&Make<TLabel>) << shown;
        QTest::addRow("panel, %s", when) << MakeCaptioned(&Make<TPanel>) << shown;
    }
    // The program gives the group box its caption once, with the stored layout, while it is hidden.
    QTest::addRow("group box, hidden") << MakeCaptioned(&Make<TGroupBox>) << false;
}

void TestAnnounce::screenReaderHearsEachChangeOnce() {
    QFETCH(MakeCaptioned, make);
    QFETCH(bool, shown);
    TPanel window(nullptr);
    const auto [control, setCaption] = make(&window);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    Heard().clear();
    for (const AnsiLiteral caption : {"Первый"_ansi, "Второй"_ansi}) {
        Heard().clear();
        setCaption(caption);
        QCOMPARE(HeardOf(control, QAccessible::NameChanged), 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), ToQString(caption));
    }
    // The same caption again changes nothing, and nothing is said.
    Heard().clear();
    setCaption("Второй"_ansi);
    QCOMPARE(HeardOf(control, QAccessible::NameChanged), 0);
}

void TestAnnounce::questionReplacedInOneChange() {
    TRichEdit edit(nullptr);
    edit.SetBounds(0, 0, 400, 100);
    edit.Lines->Add("Первый вопрос"_ansi);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.moveCursor(QTextCursor::End);
    Heard().clear();
    edit.Lines->SetText("Второй  вопрос <b>без</b> разметки"_ansi);
    QCOMPARE(edit.Lines->Count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("Второй  вопрос <b>без</b> разметки"));
    QCOMPARE(edit.textCursor().position(), 0);
    QVERIFY(!edit.textCursor().hasSelection());
    // One replacement, not a removal and then an insertion.
    QCOMPARE(HeardOf(&edit, QAccessible::TextUpdated), 1);
    QCOMPARE(HeardOf(&edit, QAccessible::TextRemoved), 0);
    QCOMPARE(HeardOf(&edit, QAccessible::TextInserted), 0);
}

void TestAnnounce::displayToldAsOneFocus_data() {
    QTest::addColumn<WindowAction>("before");
    QTest::addColumn<WindowAction>("display");
    QTest::addColumn<QString>("focused");
    const WindowAction none = [](TestWindow&) {};
    const WindowAction result = [](TestWindow& w) {
        w.AnswerAll({});
        TestWindow::Click(w->Button4);
    };
    // The focus stays on the first option, a new object for the new question: the program tells of it.
    QTest::addRow("a cell, answering") << none << WindowAction([](TestWindow& w) { w.Show(2); }) << "RadioButton1";
    // Leaving an answered question clears its option: a change of state of the new objects.
    QTest::addRow("a cell, answering, from an answered question")
        << WindowAction([](TestWindow& w) { w.Pick(3); }) << WindowAction([](TestWindow& w) { w.Show(2); })
        << "RadioButton1";
    QTest::addRow("Page Down on the option")
        << none << WindowAction([](TestWindow& w) { w.KeyToFocus(Qt::Key_PageDown); }) << "RadioButton1";
    // The focus moves from the result line to the question box: Qt tells of it.
    QTest::addRow("a cell after the result") << result << WindowAction([](TestWindow& w) { w.Show(3); }) << "RichEdit1";
    QTest::addRow("Page Down on the question box after the result") << WindowAction([result](TestWindow& w) {
        result(w);
        w.Show(3);
    }) << WindowAction([](TestWindow& w) { w.KeyToFocus(Qt::Key_PageDown); })
                                                                    << "RichEdit1";
}

void TestAnnounce::displayToldAsOneFocus() {
    QFETCH(WindowAction, before);
    QFETCH(WindowAction, display);
    QFETCH(QString, focused);
    TestWindow w;
    w.Start(1);
    before(w);
    const int question = testdata::CurrentQuestion;
    Heard().clear();
    display(w);
    // A key goes to the screen reader first and comes back when it has passed it on.
    QTRY_VERIFY(testdata::CurrentQuestion != question);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Told once, on the control that has it: a second report of the same focus makes a reader say the
    // question twice.
    std::vector<QObject*> told;
    for (const auto& [source, heard] : Heard())
        if (heard == QAccessible::Focus) told.push_back(source);
    QCOMPARE(told.size(), size_t(1));
    QCOMPARE(told.front(), QApplication::focusWidget());
    if (!focused.startsWith(QStringLiteral("RadioButton"))) return;
    // The answer group's objects are new for this display: their new names and states are not sent ahead
    // of the focus, which makes a reader ask for them, and asked, they read the question on display.
    QCOMPARE(HeardOf(w->GroupBox1, QAccessible::NameChanged), 0);
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(HeardOf(w->RadioButton(k), QAccessible::NameChanged), 0);
        QCOMPARE(HeardOf(w->RadioButton(k), QAccessible::StateChanged), 0);
        QVERIFY(!QAccessible::queryAccessibleInterface(w->RadioButton(k))->state().checked);
    }
    const QString group = QAccessible::queryAccessibleInterface(w->GroupBox1)->text(QAccessible::Name);
    QVERIFY2(group.startsWith(QStringLiteral("Вопрос %1 из 24").arg(testdata::CurrentQuestion)), qPrintable(group));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(w->RadioButton1)->text(QAccessible::Name),
        vcl::ToQString(testdata::OptionTexts1->Strings(testdata::CurrentQuestion - 1)) + QStringLiteral(", 1 из 4"));
}

namespace {

// Presses a button as a screen reader does, through its accessible action.
void PressForReader(QWidget* button) {
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

}  // namespace

void TestAnnounce::resultHeardWithItsTimeAsTheFocusArrives_data() {
    QTest::addColumn<WindowAction>("result");
    QTest::addRow("mouse on Результат") << WindowAction([](TestWindow& w) { TestWindow::Click(w->Button4); });
    QTest::addRow("Press action on Результат") << WindowAction([](TestWindow& w) { PressForReader(w->Button4); });
    QTest::addRow("time limit") << WindowAction([](TestWindow& w) { FireTimer(w->Timer1); });
}

// A reader says the focused object's name as the focus arrives: the result line is named with the whole
// result, the time included, before it takes the focus.
void TestAnnounce::resultHeardWithItsTimeAsTheFocusArrives() {
    QFETCH(WindowAction, result);
    FixedClock clock(10, 0, 0);
    TestWindow w;
    w.Start(1);
    w.AnswerAll(AnswersScoring(1, 17));
    clock.Advance(8 * 60 + 21);
    std::vector<QString> namesAtFocus;
    platform::SetAccessibilityListener([&namesAtFocus, &w](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->object() == w->Lab2)
            namesAtFocus.push_back(event->accessibleInterface()->text(QAccessible::Name));
    });
    result(w);
    QTRY_VERIFY(w->Lab2->isVisible());
    platform::SetAccessibilityListener(nullptr);
    QCOMPARE(QApplication::focusWidget(), w->Lab2);
    QCOMPARE(namesAtFocus.size(), size_t(1));
    // What the window shows, the time included.
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:08:21 "));
    QCOMPARE(namesAtFocus.front(), w->Lab2->text() + QStringLiteral(" ") + w->Lab3->text());
}

void TestAnnounce::clearingTellsTheFocusOnTheFirstVariant_data() {
    QTest::addColumn<WindowAction>("focus");
    QTest::addColumn<WindowAction>("clear");
    const WindowAction onResult = [](TestWindow&) {};
    const WindowAction onBox = [](TestWindow& w) { w->RichEdit1->setFocus(); };
    const WindowAction onCell = [](TestWindow& w) { w->P(5)->setFocus(); };
    const WindowAction onClear = [](TestWindow& w) { w->Button5->setFocus(); };
    const WindowAction byMouse = [](TestWindow& w) { TestWindow::Click(w->Button5); };
    const WindowAction byReader = [](TestWindow& w) { PressForReader(w->Button5); };
    const WindowAction bySpace = [](TestWindow& w) { w.KeyToFocus(Qt::Key_Space); };
    const WindowAction byReturn = [](TestWindow& w) { w.KeyToFocus(Qt::Key_Return); };
    QTest::addRow("mouse, focus on the result line") << onResult << byMouse;
    QTest::addRow("mouse, focus on the question box") << onBox << byMouse;
    QTest::addRow("Press action, focus on the result line") << onResult << byReader;
    QTest::addRow("Press action, focus on the question box") << onBox << byReader;
    QTest::addRow("Press action, focus on a cell") << onCell << byReader;
    QTest::addRow("Press action, focus on Очистить") << onClear << byReader;
    QTest::addRow("Press action, another window active") << WindowAction([](TestWindow&) {}) << byReader;
    QTest::addRow("Space on Очистить") << onClear << bySpace;
    QTest::addRow("Return on Очистить") << onClear << byReturn;
}

// Clearing puts the focus on "Вариант 1" and tells a reader so, however it was pressed and wherever the
// focus was; the keys that follow start the next test from there.
void TestAnnounce::clearingTellsTheFocusOnTheFirstVariant() {
    QFETCH(WindowAction, focus);
    QFETCH(WindowAction, clear);
    TestWindow w;
    w.Start(2);
    w.AnswerAll(AnswersScoring(2, 10));
    TestWindow::Click(w->Button4);
    QTRY_COMPARE(QApplication::focusWidget(), w->Lab2);
    focus(w);
    // The candidate may have gone to another window meanwhile (a reader can press a button anyway).
    std::unique_ptr<QWidget> other;
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("another window"))) {
        other = std::make_unique<QWidget>();
        other->setGeometry(600, 600, 100, 100);
        other->show();
        other->activateWindow();
        QTRY_VERIFY(other->isActiveWindow());
    }
    Heard().clear();
    clear(w);
    QTRY_VERIFY(!w->Panel2->isVisible());
    if (other) {
        // The window's own focus, where it comes back to.
        QCOMPARE(w.Form()->focusWidget(), w->Button1);
        other.reset();
        w.Form()->activateWindow();
        QTRY_VERIFY(w.Form()->isActiveWindow());
    }
    QCOMPARE(QApplication::focusWidget(), w->Button1);
    std::vector<QObject*> told;
    for (const auto& [source, heard] : Heard())
        if (heard == QAccessible::Focus) told.push_back(source);
    QVERIFY(!told.empty());
    QCOMPARE(told.back(), w->Button1);
    // Space there starts variant 1.
    w.KeyToFocus(Qt::Key_Space);
    QTRY_VERIFY(w->Panel2->isVisible());
    QCOMPARE(w->RichEdit1->toPlainText(), vcl::ToQString(testdata::Variant(1)[0].Question));
}

KOMPTEST_MAIN(TestAnnounce)
#include "tst_announce.moc"
