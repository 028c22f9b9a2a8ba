// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader reads of the window: the accessibility tree Qt hands to AT-SPI, walked from the
// window down as an assistive technology walks it, with names, roles and states.

#include "support/Answers.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"

#include "platform/AccessibleCache.h"
#include "testdata/Bank.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QRegularExpression>

#include <string>

#include <vector>

using namespace testdata;

namespace {

// Every interface below root, depth first.
void Collect(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child) continue;
        out.push_back(child);
        Collect(child, out);
    }
}

// The interface of a control as found in the window's tree (not asked of the control directly), so that
// a control that does not appear in the tree is not found.
QAccessibleInterface* InTree(QWidget* control) {
    std::vector<QAccessibleInterface*> all;
    Collect(QAccessible::queryAccessibleInterface(BForm1), all);
    for (QAccessibleInterface* iface : all)
        if (iface->object() == control) return iface;
    return nullptr;
}

QString Text(const vcl::AnsiLiteral& literal) { return vcl::ToQString(literal); }

// The accessible objects of the answer group and its options as they are now.
std::vector<QAccessible::Id> AnswerGroupIds(TestWindow& w) {
    std::vector<QAccessible::Id> ids{QAccessible::uniqueId(InTree(w->GroupBox1))};
    for (int k = 1; k <= 4; ++k) ids.push_back(QAccessible::uniqueId(InTree(w->RadioButton(k))));
    return ids;
}

// How many connections a signal of any object has (QObject::receivers is protected).
struct Receivers : QObject {
    static int OfDestroyed(const QObject* object) {
        constexpr auto receivers = &Receivers::receivers;
        return (object->*receivers)(SIGNAL(destroyed(QObject*)));
    }
};

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void choiceOfVariantReads();
    void cellsReadTheirNumberAndWhetherShown();
    void aScreenReaderCanPressACell();
    void questionAndOptionsRead();
    void resultAndClearButtonsReadTheirState();
    void resultLabelsReadOnceShown();
    void screenReaderTextsBeyondTheCaptions();
    void captionsAreTextForReview();
    void applicationNameEveryReaderCanUse_data();
    void applicationNameEveryReaderCanUse();
    void everyDisplayIsAFocusOnNewObjects_data();
    void everyDisplayIsAFocusOnNewObjects();
    void renewingLeavesNothingBehind_data();
    void renewingLeavesNothingBehind();
    void qtsCacheLeavesAConnectionPerObject();
    void aScreenReaderCanCheckAnOption();
};

void TestAccessibility::choiceOfVariantReads() {
    TestWindow w;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.Form());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Компьютерное тестирование"));

    QAccessibleInterface* topic = InTree(w->Lab1);
    QVERIFY(topic);
    QCOMPARE(topic->role(), QAccessible::StaticText);
    QCOMPARE(topic->text(QAccessible::Name),
             QStringLiteral("Тема : Основные устройства и программное обеспечение компьютера"));

    vcl::TButton* variants[] = {w->Button1, w->Button2, w->Button3};
    for (int v = 1; v <= 3; ++v) {
        QAccessibleInterface* button = InTree(variants[v - 1]);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Вариант %1").arg(v));
        QVERIFY(!button->state().disabled && !button->state().invisible && button->state().focusable);
    }
    QVERIFY(InTree(w->Button1)->state().focused);
    // The test screen is not there for a screen reader either.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->Panel2, w->RichEdit1, w->GroupBox1, w->P(1)})
        QVERIFY2(InTree(hidden)->state().invisible, qPrintable(hidden->objectName()));
}

void TestAccessibility::cellsReadTheirNumberAndWhetherShown() {
    TestWindow w;
    w.Start(2);
    w.Show(5);
    w.Show(17);
    for (int n = 1; n <= QuestionCount; ++n) {
        QAccessibleInterface* cell = InTree(w->P(n));
        QVERIFY(cell);
        const bool shown = n == 1 || n == 5 || n == 17;
        QCOMPARE(cell->role(), QAccessible::Button);
        // The number, its place among the questions and whether it was shown, all in the name, which a
        // reader's braille line and Where Am I show; no description to say any of it a second time.
        QCOMPARE(cell->text(QAccessible::Name),
                 QStringLiteral("%1 из 24. ").arg(n) +
                     (shown ? QStringLiteral("Вопрос показан") : QStringLiteral("Вопрос не показан")));
        QCOMPARE(bool(cell->state().traversed), shown);
        QVERIFY(cell->text(QAccessible::Description).isEmpty());
    }

    // Cleared and started again: no cell reads as shown but the first.
    for (int n = 1; n <= QuestionCount; ++n) w.Show(n);
    TestWindow::Click(w->Button5);
    w.Start(1);
    for (int n = 2; n <= QuestionCount; ++n) {
        QVERIFY(!InTree(w->P(n))->state().traversed);
        QCOMPARE(InTree(w->P(n))->text(QAccessible::Name), QStringLiteral("%1 из 24. Вопрос не показан").arg(n));
    }
}

void TestAccessibility::aScreenReaderCanPressACell() {
    TestWindow w;
    w.Start(3);
    QAccessibleInterface* cell = InTree(w->P(7));
    QVERIFY(cell && cell->actionInterface());
    QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(CurrentQuestion, 7);
    QVERIFY(cell->state().traversed);
    QCOMPARE(w->RichEdit1->toPlainText(), Text(Variant(3)[6].Question));
}

void TestAccessibility::questionAndOptionsRead() {
    TestWindow w;
    w.Start(1);
    w.Show(4);
    w.Pick(3);
    w.Show(9);
    w.Show(4);
    const TBankRow& row = Variant(1)[3];

    QAccessibleInterface* question = InTree(w->RichEdit1);
    QVERIFY(question && !question->state().invisible);
    QVERIFY(question->textInterface());
    QCOMPARE(question->textInterface()->text(0, question->textInterface()->characterCount()), Text(row.Question));
    QCOMPARE(question->text(QAccessible::Value), Text(row.Question));
    // A screen reader reads a text box by its line at the caret, which is the whole question (a line is a
    // paragraph), and then its description, which is none: the question is read once.
    int start = -1, end = -1;
    QCOMPARE(question->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end), Text(row.Question));
    QVERIFY(question->text(QAccessible::Description).isEmpty());

    QAccessibleInterface* group = InTree(w->GroupBox1);
    QVERIFY(group);
    // The group is named by its question, which a screen reader says as the focus enters it; an option
    // is labelled by its own text only, not by the group, so the question is not said with every option.
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Вопрос 4 из 24. ") + Text(row.Question));
    // Not a panel (nor a filler), whose name Orca 48 and 51 say with every radio button below it.
    QCOMPARE(group->role(), QAccessible::Paragraph);
    for (int k = 1; k <= 4; ++k) {
        QAccessibleInterface* option = InTree(w->RadioButton(k));
        QVERIFY(option);
        QCOMPARE(option->parent()->object(), w->GroupBox1);
        QCOMPARE(option->role(), QAccessible::RadioButton);
        // Named with its place among the four, which braille and Where Am I show with the name alone.
        QCOMPARE(option->text(QAccessible::Name),
                 Text(row.Options[static_cast<size_t>(k - 1)]) + QStringLiteral(", %1 из 4").arg(k));
        QVERIFY(option->state().checkable);
        QCOMPARE(bool(option->state().checked), k == 3);
        QVERIFY(option->relations(QAccessible::Label).isEmpty());
    }
    // A question not answered yet reads with no option checked.
    w.Show(9);
    for (int k = 1; k <= 4; ++k) QVERIFY(!InTree(w->RadioButton(k))->state().checked);
}

void TestAccessibility::resultAndClearButtonsReadTheirState() {
    TestWindow w;
    w.Start(1);
    QAccessibleInterface* result = InTree(w->Button4);
    QAccessibleInterface* clear = InTree(w->Button5);
    QVERIFY(result && clear);
    QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Результат"));
    QCOMPARE(clear->text(QAccessible::Name), QStringLiteral("Очистить"));
    QCOMPARE(result->role(), QAccessible::Button);
    for (int n = 1; n < QuestionCount; ++n) {
        w.Show(n);
        QVERIFY(result->state().disabled && clear->state().disabled);
    }
    w.Show(QuestionCount);
    QVERIFY(!result->state().disabled && !clear->state().disabled);
}

void TestAccessibility::resultLabelsReadOnceShown() {
    TestWindow w;
    FixedClock clock(10, 0, 0);
    w.Start(2);
    QVERIFY(InTree(w->Lab2)->state().invisible && InTree(w->Lab3)->state().invisible);
    std::array<int, QuestionCount> answers{};
    for (int n = 1; n <= 18; ++n)  // 18 right, 6 unanswered
        answers[static_cast<size_t>(n - 1)] = KeyOf(2, n);
    w.AnswerAll(answers);
    clock.Advance(12 * 60 + 5);
    TestWindow::Click(w->Button4);

    QAccessibleInterface* score = InTree(w->Lab2);
    QAccessibleInterface* time = InTree(w->Lab3);
    QVERIFY(score && time);
    QVERIFY(!score->state().invisible && !time->state().invisible);
    QCOMPARE(score->role(), QAccessible::StaticText);
    // The score line is the result line: it takes the focus and reads the whole result.
    QCOMPARE(score->text(QAccessible::Name),
             QStringLiteral("Результат 18 баллов.     Ваша оценка  4  .  Время работы  00:12:05 "));
    QVERIFY(score->state().focusable && score->state().focused);
    QCOMPARE(time->role(), QAccessible::StaticText);
    QCOMPARE(time->text(QAccessible::Name), QStringLiteral("Время работы  00:12:05 "));
    QVERIFY(InTree(w->GroupBox1)->state().disabled);
}

void TestAccessibility::screenReaderTextsBeyondTheCaptions() {
    TestWindow w;
    QCOMPARE(InTree(w->Panel3)->text(QAccessible::Name), QStringLiteral("Номера вопросов"));
    // The topic is the description of Вариант 1, where the focus rests as the window comes up (every Orca
    // says a focused button's), not of the window (Orca 48 leaves that unsaid).
    QCOMPARE(InTree(w->Button1)->text(QAccessible::Description),
             QStringLiteral("Тема : Основные устройства и программное обеспечение компьютера"));
    QVERIFY(QAccessible::queryAccessibleInterface(w.Form())->text(QAccessible::Description).isEmpty());
    w.Start(1);
    // The question box is read from its start.
    QCOMPARE(w->RichEdit1->textCursor().position(), 0);
    for (int n = 2; n <= QuestionCount; ++n) w.Show(n);
    QCOMPARE(w->RichEdit1->textCursor().position(), 0);
    // After the result a display puts the focus on the question box, which reads which question, the
    // question and the stored answer; clearing puts it on Вариант 1.
    TestWindow::Click(w->RadioButton(2));
    w->Button4->click();
    QVERIFY(w->Lab2->hasFocus());
    w.Show(QuestionCount - 1);
    QVERIFY(w->RichEdit1->hasFocus());
    // The stored answer is in the name, which the braille line shows; the description has the question.
    QCOMPARE(InTree(w->RichEdit1)->text(QAccessible::Name), QStringLiteral("Вопрос 23 из 24. Ответ не выбран."));
    QVERIFY(InTree(w->RichEdit1)->text(QAccessible::Description).isEmpty());
    w.Show(QuestionCount);
    QCOMPARE(InTree(w->RichEdit1)->text(QAccessible::Name),
             QStringLiteral("Вопрос 24 из 24. Выбран ответ: ") + w->RadioButton2->text() + QStringLiteral("."));
    QVERIFY(InTree(w->RichEdit1)->text(QAccessible::Description).isEmpty());
    TestWindow::Click(w->Button5);
    QVERIFY(w->Button1->hasFocus());
    QVERIFY(InTree(w->RichEdit1)->text(QAccessible::Name).isEmpty());
}

// A screen reader speaks a focus only when it moves to an object it has not had, so a display of
// another question in the same controls (the focus stays on the first option) gives the group and the
// options new accessible objects, and the focus is reported on the new object of the focused option
// (offscreen Qt sends no accessibility events; a11y-orca hears them).
// Every option and every cell gives its caption as text, which a reader's review reads by word and by
// character (a name alone is one word to it), and which flat review shows in place of the long name.
void TestAccessibility::captionsAreTextForReview() {
    TestWindow w;
    w.Start(1);
    QList<QPair<QWidget*, QString>> controls;
    for (int k = 1; k <= 4; ++k) controls.append({w->RadioButton(k), w->RadioButton(k)->text()});
    for (int n = 1; n <= QuestionCount; ++n) controls.append({w->P(n), QString::number(n)});
    for (const auto& [control, caption] : controls) {
        QAccessibleInterface* object = InTree(control);
        QVERIFY(object);
        QAccessibleTextInterface* text = object->textInterface();
        QVERIFY2(text, qPrintable(object->text(QAccessible::Name)));
        QCOMPARE(text->characterCount(), int(caption.size()));
        QCOMPARE(text->text(0, -1), caption);
        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
                 caption.section(QRegularExpression(QStringLiteral("[\\s,.:;()-]")), 0, 0));
        QCOMPARE(text->textAtOffset(int(caption.size()) - 1, QAccessible::CharBoundary, &start, &end),
                 caption.right(1));
        QVERIFY(text->textAfterOffset(int(caption.size()), QAccessible::CharBoundary, &start, &end).isEmpty());
        // The place among the four and the state stay in the name alone.
        QVERIFY(object->text(QAccessible::Name).startsWith(caption));
    }
}

namespace {

// Orca 51's settings path for an application (orca/gsettings_registry.py, sanitize_gsettings_path): the
// name in lower case, every run of characters other than a-z, 0-9 and '-' one '-', none at either end.
// An application whose name leaves nothing there is not read at all.
QString OrcaSettingsName(const QString& name) {
    QString path = name.toLower();
    static const QRegularExpression other(QStringLiteral("[^a-z0-9-]+")), dashes(QStringLiteral("-+"));
    path.replace(other, QStringLiteral("-")).replace(dashes, QStringLiteral("-"));
    while (path.startsWith(u'-')) path.remove(0, 1);
    while (path.endsWith(u'-')) path.chop(1);
    return path;
}

}  // namespace

// Whatever the program is called (a copy renamed in Cyrillic, a name of punctuation only), the name the
// application gives screen readers leaves a settings path in Orca 51; the window keeps its Russian title.
void TestAccessibility::applicationNameEveryReaderCanUse_data() {
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("expected");
    QTest::addRow("the program's own") << QStringLiteral("komptest") << QStringLiteral("komptest");
    QTest::addRow("the window's title") << QStringLiteral("Компьютерное тестирование")
                                        << QStringLiteral("org.komptest.komptest");
    QTest::addRow("Cyrillic and digits") << QStringLiteral("тест2") << QStringLiteral("тест2");
    QTest::addRow("punctuation only") << QStringLiteral("…—…") << QStringLiteral("org.komptest.komptest");
}

void TestAccessibility::applicationNameEveryReaderCanUse() {
    QFETCH(QString, programName);
    QFETCH(QString, expected);
    const QString before = QCoreApplication::applicationName();
    const QString desktop = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.komptest.komptest"));
    QCoreApplication::setApplicationName(programName);
    TestWindow w;
    const QString name = QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name);
    QCoreApplication::setApplicationName(before);
    QGuiApplication::setDesktopFileName(desktop);
    QCOMPARE(name, expected);
    QVERIFY2(!OrcaSettingsName(name).isEmpty(), qPrintable(name));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Form())->text(QAccessible::Name),
             QStringLiteral("Компьютерное тестирование"));
}

void TestAccessibility::everyDisplayIsAFocusOnNewObjects_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("question");
    QTest::addRow("Page Down") << int(Qt::Key_PageDown) << 3;
    QTest::addRow("Page Up") << int(Qt::Key_PageUp) << 1;
    QTest::addRow("a cell") << 0 << 7;
    QTest::addRow("the same cell") << 0 << 2;
}

void TestAccessibility::everyDisplayIsAFocusOnNewObjects() {
    QFETCH(int, how);
    QFETCH(int, question);
    TestWindow w;
    w.Start(1);
    w.Show(2);
    w.Pick(1);
    QVERIFY(w->RadioButton(1)->hasFocus());
    const std::vector<QAccessible::Id> before = AnswerGroupIds(w);

    if (how)
        TestWindow::Key(w->RadioButton(1), Qt::Key(how));
    else
        w.Show(question);
    const bool stored = question == 2;
    QCOMPARE(CurrentQuestion, question);

    const std::vector<QAccessible::Id> after = AnswerGroupIds(w);
    for (size_t i = 0; i < after.size(); ++i) QVERIFY2(after[i] != before[i], qPrintable(QString::number(i)));
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, w->RadioButton(1));
    QCOMPARE(InTree(w->GroupBox1)->text(QAccessible::Name),
             QStringLiteral("Вопрос %1 из 24. ").arg(question) +
                 Text(Variant(1)[static_cast<size_t>(question - 1)].Question));
    QCOMPARE(bool(InTree(focused)->state().checked), stored);
}

// Every widget a display renews: the answer group and the question box, with everything inside them.
QList<QWidget*> Renewed(TestWindow& w) {
    QList<QWidget*> widgets{w->GroupBox1, w->RichEdit1};
    widgets += w->GroupBox1->findChildren<QWidget*>();
    widgets += w->RichEdit1->findChildren<QWidget*>();
    return widgets;
}

void TestAccessibility::renewingLeavesNothingBehind_data() {
    QTest::addColumn<bool>("listened");
    QTest::addRow("nobody else listens") << false;
    // Someone else's connection to a widget's end is never cut.
    QTest::addRow("another listener on an option") << true;
}

void TestAccessibility::renewingLeavesNothingBehind() {
    QFETCH(bool, listened);
    TestWindow w;
    w.Start(1);
    AnswerGroupIds(w);
    for (QWidget* widget : Renewed(w)) QAccessible::queryAccessibleInterface(widget);
    int heard = 0;
    if (listened) QObject::connect(w->RadioButton(2), &QObject::destroyed, [&heard] { ++heard; });
    QHash<QWidget*, int> connections;
    for (QWidget* widget : Renewed(w)) connections[widget] = Receivers::OfDestroyed(widget);
    // Each display makes new objects; what the old ones left on the widgets must go with them.
    for (int n = 1; n <= 3 * QuestionCount; ++n) {
        w.Show((n - 1) % QuestionCount + 1);
        AnswerGroupIds(w);
        for (QWidget* widget : Renewed(w)) QAccessible::queryAccessibleInterface(widget);
    }
    for (QWidget* widget : Renewed(w)) {
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName();
        if (listened && widget == w->RadioButton(2)) {
            QVERIFY2(Receivers::OfDestroyed(widget) >= connections[widget], qPrintable(name));
            continue;
        }
        QVERIFY2(Receivers::OfDestroyed(widget) == connections[widget], qPrintable(name));
    }
    if (listened) {
        delete w->RadioButton(2);
        QCOMPARE(heard, 1);
    }
}

// Qt's own cache, on a widget of no window of ours: an accessible object deleted and made again leaves
// the cache's connection to the widget's end behind where the fault is, and the renewal undoes it there
// alone.
void TestAccessibility::qtsCacheLeavesAConnectionPerObject() {
    QWidget widget;
    QAccessible::queryAccessibleInterface(&widget);
    const int first = Receivers::OfDestroyed(&widget);
    constexpr int kRenewals = 3;
    for (int n = 0; n < kRenewals; ++n) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&widget)));
        QAccessible::queryAccessibleInterface(&widget);
    }
    const int left = Receivers::OfDestroyed(&widget) - first;
    QCOMPARE(platform::CacheLeavesConnections(), left > 0);
    if (left == 0) QSKIP("This Qt's cache leaves no connection behind: the renewal disconnects nothing");
    QCOMPARE(left, kRenewals);
}

void TestAccessibility::aScreenReaderCanCheckAnOption() {
    TestWindow w;
    w.Start(2);
    QAccessibleInterface* option = InTree(w->RadioButton(3));
    QVERIFY(option && option->actionInterface());
    QVERIFY(option->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(w->RadioButton(3)->isChecked());
    QCOMPARE(GivenAnswers->Strings(0), vcl::IntToStr(3));
    QVERIFY(option->state().checked);
}

KOMPTEST_MAIN(TestAccessibility)
#include "tst_a11y.moc"
