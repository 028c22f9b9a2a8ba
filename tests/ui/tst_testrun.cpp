// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test from the start to the result and clearing, driven through the real widgets.

#include "support/Answers.h"
#include "support/IdleStore.h"
#include "support/TestMain.h"
#include "support/TestWindow.h"
#include "support/TimerSeam.h"
#include "testdata/Bank.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

using namespace testdata;
using vcl::AnsiString;
using vcl::operator""_ansi;

namespace {

// Drives a whole test through the real window and checks both the widgets and the global store
// behind them. Each test builds a TestWindow, has it load a variant, shows and answers questions
// with clicks or keys, then asks for the result or fires the time limit and reads the two result
// labels. Questions and cells are numbered from 1, while rows of GivenAnswers start at 0, so
// question n is stored in row n - 1, as "1" to "4", or "9" while unanswered. Tests that check the
// working time set up a FixedClock before the window and move it by hand, which makes the
// displayed time exact.
QString Lab2(const TestWindow& w) { return w->Lab2->text(); }

// Checks the strip both ways: the listed cells must be lime and the others must have the normal
// colour. With {1, 2}, a third lime cell fails as surely as a second cell that is not lime; an
// empty list means no cell is lime.
bool AllCellsNormalBut(const TBForm1* f, std::initializer_list<int> lime) {
    for (int n = 1; n <= QuestionCount; ++n) {
        const bool shouldBeLime = std::find(lime.begin(), lime.end(), n) != lime.end();
        if ((f->P(n)->Color() == vcl::clLime) != shouldBeLime) return false;
        // The line above only tells lime from not lime, so a cell in some third colour needs this
        // check of its own.
        if (!shouldBeLime && f->P(n)->Color() != vcl::clBtnFace) return false;
    }
    return true;
}

// The state right after any start.
void VerifyFreshStart(const TestWindow& w, int variant) {
    const TBForm1* f = w.Form();
    QVERIFY(f->Panel2->Visible());
    QVERIFY(!f->Lab2->Visible() && !f->Lab3->Visible());
    QVERIFY(AllCellsNormalBut(f, {1}));
    QCOMPARE(VisitedMarks[1], 'Y');
    // Showing a question marks it, and a start shows question 1 at once, so the unvisited ones
    // begin at 2.
    for (int n = 2; n <= QuestionCount; ++n) QCOMPARE(VisitedMarks[n], 'N');
    QCOMPARE(CurrentQuestion, 1);
    QCOMPARE(CorrectCount, 0);
    // CheckedOption gives 1 to 4 for the checked option and 0 when none is checked.
    QCOMPARE(w.CheckedOption(), 0);
    // Both buttons wait until all the questions have been shown, or until the time limit in the
    // case of Button5.
    QVERIFY(!f->Button4->Enabled() && !f->Button5->Enabled());
    // The result disables the group, so a start after an earlier test must find it enabled again.
    QVERIFY(f->GroupBox1->Enabled());
    // Each list holds exactly one row per question; rows left over from an earlier test would make
    // the count too high.
    for (int slot = 1; slot <= LastSlot; ++slot) QCOMPARE(TestLists[slot]->Count(), QuestionCount);
    for (int i = 0; i < QuestionCount; ++i) QCOMPARE(GivenAnswers->Strings(i), "9"_ansi);
    QCOMPARE(f->RichEdit1->toPlainText(), vcl::ToQString(Variant(variant)[0].Question));
    QCOMPARE(f->RadioButton1->text(), vcl::ToQString(Variant(variant)[0].Options[0]));
    QVERIFY(f->Timer1->Running());
    QCOMPARE(f->Timer1->Interval(), 1800000);
    // The interval is 30 minutes in milliseconds. The real timer is already counting down here, so
    // up to ten seconds may have passed since it was started.
    QVERIFY(f->Timer1->RemainingTime() > 1790000);
}

// The geometry a start lays out, for comparison between starts.
QList<QRect> TestScreenGeometry(const TBForm1* f) {
    // The labels size themselves to their captions: only their places count.
    QList<QRect> g{f->Panel2->geometry(),          f->RichEdit1->geometry(),      f->GroupBox1->geometry(),
                   f->Button4->geometry(),         f->Button5->geometry(),        f->Panel3->geometry(),
                   QRect(f->Lab2->pos(), QSize()), QRect(f->Lab3->pos(), QSize())};
    // The option buttons and the cells are added in a fixed order, so two lists taken at different
    // starts can be compared element by element.
    for (int k = 1; k <= 4; ++k) g << f->RadioButton(k)->geometry();
    for (int n = 1; n <= QuestionCount; ++n) g << f->P(n)->geometry();
    return g;
}

}  // namespace

// Qt Test calls a slot ending in _data before the slot of the same name and then runs that slot
// once per row, so the two names must stay in step.
class TestTestRun : public QObject {
    Q_OBJECT

private slots:
    void typicalTestThroughClicks();
    void gradeBoundaries_data();
    void gradeBoundaries();
    void testScreenLayout();
    void storedAnswersComeBack();
    void displayRunsTheStoredOptionsHandlerOnce();
    void lastUnvisitedQuestionEnablesBothButtons_data();
    void lastUnvisitedQuestionEnablesBothButtons();
    void keyboardPicksAnswersAsClicksDo();
    void displayFocusesTheCheckedOption_data();
    void displayFocusesTheCheckedOption();
    void keyboardOnlyCandidateReachesTheResult();
    void pageKeysMoveBetweenQuestions_data();
    void pageKeysMoveBetweenQuestions();
    void afterTheResultAnswersAreFrozen();
    void habitualKeysKeepTheResult_data();
    void habitualKeysKeepTheResult();
    void secondResultGivesTheSameScoreAndALaterTime();
    void timeLimitBeforeAllQuestionsWereShown();
    void clearingThenAnotherVariantStartsFresh();
    void noSecondStartWhileATestIsLoaded_data();
    void noSecondStartWhileATestIsLoaded();
    void testAcrossMidnightShowsTheTrueTime();
};

void TestTestRun::typicalTestThroughClicks() {
    // The clock has to stand still before the start reads it, otherwise the working time below
    // could not be compared to the second.
    FixedClock clock(10, 0, 0);
    TestWindow w;
    w.Start(2);
    VerifyFreshStart(w, 2);
    w.AnswerAll(AnswersScoring(2, 18));
    // Coming back to change some answers: two right ones made wrong and made right again.
    w.Show(3);
    // Gives an option other than the right one for any key from 1 to 4: key 1 gives 2, key 3 gives
    // 4, and key 4 wraps round to 1.
    w.Pick(KeyOf(2, 3) % 4 + 1);
    w.Show(7);
    w.Pick(KeyOf(2, 7) % 4 + 1);
    w.Show(3);
    w.Pick(KeyOf(2, 3));
    w.Show(7);
    w.Pick(KeyOf(2, 7));
    QVERIFY(w->Button4->Enabled() && w->Button5->Enabled());
    // 754 seconds, which the time label must show as 00:12:34.
    clock.Advance(12 * 60 + 34);
    TestWindow::Click(w->Button4);
    QCOMPARE(Lab2(w), QStringLiteral("Результат 18 баллов.     Ваша оценка  4  . "));
    QCOMPARE(w->Lab2->Caption().Length(), 43);
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:12:34 "));
    QVERIFY(w->Lab2->Visible() && w->Lab3->Visible());
    // Still 18 after two answers went from right to wrong and back: the score comes from the
    // answers as they stand at the result, not from how often a right one was picked.
    QCOMPARE(CorrectCount, 18);
    QVERIFY(!w->GroupBox1->Enabled());
    QVERIFY(!w->Timer1->Running());
    TestWindow::Click(w->Button5);
    QVERIFY(!w->Panel2->Visible());
    QVERIFY(w->Button1->isVisible());  // on the screen again
    // Clearing hides the panel that held the focus, so the focus must land on a control the
    // candidate can use next.
    QCOMPARE(QApplication::focusWidget(), w->Button1);
    QVERIFY(w.Messages().isEmpty());
}

// The rows sit on both sides of each change of grade, 9 and 10, 16 and 17, 22 and 23, with the
// lowest and highest scores at the ends. A limit moved by one question therefore breaks a row.
void TestTestRun::gradeBoundaries_data() {
    QTest::addColumn<int>("correct");
    QTest::addColumn<QString>("grade");
    // The grade text carries its own trailing space. Together with the space in the expected line
    // this makes two before the full stop, as in "4  . ".
    for (const auto& [correct, grade] : std::initializer_list<std::pair<int, const char*>>{
             {0, "2 "}, {9, "2 "}, {10, "3 "}, {16, "3 "}, {17, "4 "}, {22, "4 "}, {23, "5 "}, {24, "5 "}})
        QTest::addRow("%d correct", correct) << correct << QString::fromLatin1(grade);
}

void TestTestRun::gradeBoundaries() {
    QFETCH(int, correct);
    QFETCH(QString, grade);
    TestWindow w;
    w.Start(3);
    auto answers = AnswersScoring(3, correct);
    // AnswersScoring would reach 0 with wrong answers; zeros in the array leave the questions
    // unanswered instead. AnswerAll still shows them all, so the result button is enabled.
    if (correct == 0) answers.fill(0);  // nothing answered at all scores 0 as well
    w.AnswerAll(answers);
    TestWindow::Click(w->Button4);
    const QString expected = QStringLiteral("Результат %1 баллов.     Ваша оценка  %2 . ").arg(correct).arg(grade);
    QCOMPARE(Lab2(w), expected);
    // The score is the one part that varies in length: 9 takes one character and gives 42 in all,
    // 10 takes two and gives 43.
    QCOMPARE(w->Lab2->Caption().Length(), correct < 10 ? 42 : 43);
    QCOMPARE(CorrectCount, correct);
}

void TestTestRun::testScreenLayout() {
    TestWindow w;
    w.Start(1);
    const TBForm1* f = w.Form();
    // The test panel and the question box follow the window's width, so their expected widths are
    // worked out from Panel1; the other sizes are fixed.
    const int width = f->Panel1->Width();
    QCOMPARE(f->Panel2->geometry(), QRect(8, 100, width - 16, 600));
    // The box lies inside Panel2, which is already 16 narrower than Panel1, and leaves another 20
    // on either side.
    QCOMPARE(f->RichEdit1->geometry(), QRect(20, 80, width - 16 - 40, 100));
    QCOMPARE(f->GroupBox1->geometry(), QRect(40, 210, 920, 260));
    // The options are 40 high and 50 apart, which leaves a gap of 10 between neighbours.
    const int tops[] = {44, 94, 144, 194};
    for (int k = 1; k <= 4; ++k) QCOMPARE(f->RadioButton(k)->geometry(), QRect(16, tops[k - 1], 880, 40));
    QCOMPARE(f->Button4->geometry(), QRect(40, 490, 100, 30));
    QCOMPARE(f->Button5->geometry(), QRect(40, 540, 100, 30));
    QCOMPARE(f->Lab2->pos(), QPoint(200, 494));
    QCOMPARE(f->Lab3->pos(), QPoint(200, 544));
    QCOMPARE(f->Panel3->geometry(), QRect(30, 20, 960, 40));
    // Cells touch one another: cell 1 starts at 0, cell 2 at 40 and cell 24 at 920, so the last
    // one ends at 960, the right edge of Panel3.
    for (int n = 1; n <= QuestionCount; ++n) QCOMPARE(f->P(n)->geometry(), QRect(40 * (n - 1), 0, 40, 40));
    QCOMPARE(NumberCellWidth, 40);
    QVERIFY(f->Lab1->isVisible());  // still on the screen
}

void TestTestRun::storedAnswersComeBack() {
    TestWindow w;
    w.Start(1);
    w.Pick(2);
    // A second pick replaces the first, so row 0 must hold "4" and no trace of "2".
    w.Pick(4);
    QCOMPARE(GivenAnswers->Strings(0), "4"_ansi);
    w.Show(2);
    QCOMPARE(w.CheckedOption(), 0);  // "9" checks nothing and stays "9"
    QCOMPARE(GivenAnswers->Strings(1), "9"_ansi);
    w.Pick(1);
    w.Show(1);
    QCOMPARE(w.CheckedOption(), 4);
    w.Show(1);  // the question on display again: nothing changes
    QCOMPARE(w.CheckedOption(), 4);
    QCOMPARE(GivenAnswers->Strings(0), "4"_ansi);
    QCOMPARE(GivenAnswers->Strings(1), "1"_ansi);
    QCOMPARE(w->P(1)->Color(), vcl::clLime);  // never coloured back
    // Lime shows that a question has been visited, not that it is the current one, so cells 1 and
    // 2 are both lime while question 1 is on display.
    QVERIFY(AllCellsNormalBut(w.Form(), {1, 2}));
}

// Showing an answered question checks its stored option, and that runs the option's click handler,
// which writes the answer again. The test wraps the handler to count its runs and to see which row
// it would write to.
void TestTestRun::displayRunsTheStoredOptionsHandlerOnce() {
    TestWindow w;
    w.Start(1);
    w.Show(5);
    w.Pick(3);
    // Moves to another question first, so that showing question 5 again really has to check the
    // option anew.
    w.Show(6);
    int runs = 0;
    int rowWritten = -1;
    // The original handler is kept and called from the wrapper, so answers are still stored as
    // usual.
    const vcl::TNotifyEvent original = w->RadioButton3->OnClick;
    w->RadioButton3->OnClick = [&](vcl::TObject* sender) {
        ++runs;
        // Read while the handler runs, since the order matters: CurrentQuestion must already be 5
        // when the option is checked. Were it still 6, the "3" would land in row 5, the answer to
        // question 6.
        rowWritten = CurrentQuestion - 1;
        original(sender);
    };
    w.Show(5);
    QCOMPARE(runs, 1);
    QCOMPARE(rowWritten, 4);
    QCOMPARE(w.CheckedOption(), 3);
    QCOMPARE(GivenAnswers->Strings(4), "3"_ansi);
}

// Question 1 is never the last one, because the start itself shows it.
void TestTestRun::lastUnvisitedQuestionEnablesBothButtons_data() {
    QTest::addColumn<int>("last");
    QTest::addRow("question 2 last") << 2;
    QTest::addRow("question 13 last") << 13;
    QTest::addRow("question 24 last") << 24;
}

void TestTestRun::lastUnvisitedQuestionEnablesBothButtons() {
    QFETCH(int, last);
    TestWindow w;
    w.Start(2);
    // Runs backwards, so the buttons cannot depend on the questions being shown in order. With 13
    // left out, both 24 and 1 have been shown and the buttons must still be disabled.
    for (int n = QuestionCount; n >= 1; --n) {
        if (n == last) continue;
        w.Show(n);
        w.Show(n);  // shown twice: still one question
    }
    QVERIFY(!w->Button4->Enabled() && !w->Button5->Enabled());
    w.Show(last);
    QVERIFY(w->Button4->Enabled() && w->Button5->Enabled());
    // Going back to a visited question must not disable the buttons again.
    w.Show(1);
    QVERIFY(w->Button4->Enabled() && w->Button5->Enabled());
}

void TestTestRun::keyboardPicksAnswersAsClicksDo() {
    TestWindow w;
    w.Start(1);
    // After a display the focus is on the first option, whichever had it before.
    w.Show(2);
    // Puts the focus on the third option, so the display of question 1 has to move it to the first
    // by itself.
    w->RadioButton3->setFocus();
    w.Show(1);
    QCOMPARE(QApplication::focusWidget(), w->RadioButton1);
    w.KeyToFocus(Qt::Key_Space);
    const int first = w.CheckedOption();
    QCOMPARE(first, 1);
    QCOMPARE(GivenAnswers->Strings(0).Bytes(), std::to_string(first));
    // An arrow key moves the focus and checks the option it reaches, so the stored answer changes
    // from "1" to "2" without Space.
    w.KeyToFocus(Qt::Key_Down);
    QCOMPARE(w.CheckedOption(), first + 1);
    QCOMPARE(GivenAnswers->Strings(0).Bytes(), std::to_string(first + 1));
    w.KeyToFocus(Qt::Key_Up);
    QCOMPARE(GivenAnswers->Strings(0).Bytes(), std::to_string(first));
}

void TestTestRun::displayFocusesTheCheckedOption_data() {
    QTest::addColumn<int>("stored");
    QTest::addRow("none: the first") << 0;
    for (int k = 1; k <= 4; ++k) QTest::addRow("option %d", k) << k;
}

void TestTestRun::displayFocusesTheCheckedOption() {
    QFETCH(int, stored);
    TestWindow w;
    w.Start(3);
    if (stored) w.Pick(stored);
    w.Show(2);
    // Leaves the focus on the fourth option, so a display that does not move it is caught in the
    // rows that expect another option.
    w->RadioButton4->setFocus();
    w.Show(1);
    // With nothing stored the first option is expected; with 3 stored, the third.
    const int focused = stored ? stored : 1;
    QCOMPARE(QApplication::focusWidget(), w->RadioButton(focused));
    // Space on the focused option keeps a stored answer as it is and picks the first when there is none.
    w.KeyToFocus(Qt::Key_Space);
    QCOMPARE(w.CheckedOption(), focused);
    QCOMPARE(GivenAnswers->Strings(0).Bytes(), std::to_string(focused));
}

void TestTestRun::keyboardOnlyCandidateReachesTheResult() {
    TestWindow w;
    w.Form()->Button2->setFocus();
    w.KeyToFocus(Qt::Key_Space);
    QCOMPARE(QuestionTexts->Count(), QuestionCount);
    // The first question of variant 2 shows that Button2 loaded that variant.
    QCOMPARE(QuestionTexts->Strings(0), Variant(2)[0].Question);
    // Each question: Space picks the focused option, Tab reaches the strip at the current cell, Right
    // and Space show the next question, and the focus is back in the answers.
    for (int n = 1; n <= QuestionCount; ++n) {
        QVERIFY2(w->GroupBox1->isAncestorOf(QApplication::focusWidget()), qPrintable(QString::number(n)));
        w.KeyToFocus(Qt::Key_Space);
        QVERIFY(!(GivenAnswers->Strings(n - 1) == UnansweredMark));
        // After the last question there is no cell to move on to; the focus stays in the answers
        // and the Tabs below begin there.
        if (n == QuestionCount) break;
        w.KeyToFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->P(n));
        w.KeyToFocus(Qt::Key_Right);
        w.KeyToFocus(Qt::Key_Space);
        QCOMPARE(CurrentQuestion, n + 1);
    }
    // Tab goes on past the strip to the result button, now enabled.
    for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != w->Button4; ++tabs) w.KeyToFocus(Qt::Key_Tab);
    // The loop above gives up after ten Tabs, so a button that cannot be reached fails here
    // instead of hanging the test.
    QCOMPARE(QApplication::focusWidget(), w->Button4);
    w.KeyToFocus(Qt::Key_Return);
    // Runs the event loop until the label appears, so the result need not be ready the moment the
    // key event returns.
    QTRY_VERIFY(w->Lab2->Visible());
    QVERIFY(Lab2(w).startsWith(QStringLiteral("Результат ")));
}

// The main keys and, with NumLock off, the keypad's 3 and 9: with no screen reader running (none runs
// here), both page alike.
void TestTestRun::pageKeysMoveBetweenQuestions_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addRow("Page Down and Page Up") << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::addRow("the keypad's, NumLock off") << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestTestRun::pageKeysMoveBetweenQuestions() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestWindow w;
    w.Start(1);
    // The shortest road: pick with the arrows or Space, Page Down for the next question.
    for (int n = 1; n < QuestionCount; ++n) {
        // A question without an answer opens with the focus on its first option, so Space stores
        // "1" each time.
        w.KeyToFocus(Qt::Key_Space);
        w.KeyToFocus(Qt::Key_PageDown, modifiers);
        QCOMPARE(CurrentQuestion, n + 1);
        QCOMPARE(w->P(n + 1)->Color(), vcl::clLime);
    }
    w.KeyToFocus(Qt::Key_PageDown, modifiers);  // no question after the last
    QCOMPARE(CurrentQuestion, QuestionCount);
    QVERIFY(w->Button4->Enabled());
    w.KeyToFocus(Qt::Key_PageUp, modifiers);
    QCOMPARE(CurrentQuestion, QuestionCount - 1);
    QCOMPARE(w.CheckedOption(), 1);  // its answer is back
    // The loop above left question 24 without a pick, so the check stops at row 22, the answer to
    // question 23.
    for (int i = 0; i < QuestionCount - 1; ++i) QCOMPARE(GivenAnswers->Strings(i), "1"_ansi);
    // A click on a cell moves where the page keys go from.
    w.Show(5);
    w.KeyToFocus(Qt::Key_PageDown, modifiers);
    QCOMPARE(CurrentQuestion, 6);
    // They step from the question shown, not from the strip's mark: Tab reaches the strip at cell 6, Right
    // three times marks cell 9, and Page Down shows question 7; on the strip again, End marks the last
    // cell, and Page Up shows question 6.
    w.KeyToFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->P(6));
    for (int i = 0; i < 3; ++i) w.KeyToFocus(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w->P(9));
    w.KeyToFocus(Qt::Key_PageDown, modifiers);
    QCOMPARE(CurrentQuestion, 7);
    w.KeyToFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->P(7));
    w.KeyToFocus(Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), w->P(QuestionCount));
    w.KeyToFocus(Qt::Key_PageUp, modifiers);
    QCOMPARE(CurrentQuestion, 6);
    // Once the test panel is gone, the keys do nothing.
    TestWindow::Click(w->Button5);
    w.KeyToFocus(Qt::Key_PageDown, modifiers);
    // The keys must neither load nor show anything here: the texts were emptied by the clearing
    // and the cells are back to their normal colour.
    QCOMPARE(QuestionTexts->Count(), 0);
    QVERIFY(AllCellsNormalBut(w.Form(), {}));
}

void TestTestRun::afterTheResultAnswersAreFrozen() {
    TestWindow w;
    w.Start(1);
    w.AnswerAll(AnswersScoring(1, 12));
    TestWindow::Click(w->Button4);
    // The rows are copied out, because the store itself is what the later input might change.
    const std::vector<AnsiString> before = [] {
        std::vector<AnsiString> rows;
        for (int i = 0; i < QuestionCount; ++i) rows.push_back(GivenAnswers->Strings(i));
        return rows;
    }();
    QCOMPARE(QApplication::focusWidget(), w->Lab2);
    // Looking through the questions is still allowed after the result; changing the answers is
    // not.
    w.Show(5);
    QCOMPARE(CurrentQuestion, 5);
    // Index 4 is question 5: the stored option is shown although the group is disabled.
    QCOMPARE(w.CheckedOption(), AnswersScoring(1, 12)[4]);
    QCOMPARE(QApplication::focusWidget(), w->RichEdit1);  // the frozen group takes no focus: the box does
    for (int k = 1; k <= 4; ++k) w.Pick(k);
    w->RadioButton2->setFocus();
    QVERIFY(!w->RadioButton2->hasFocus());  // a frozen option cannot take the focus
    // The keys go straight to the option, since it cannot get the focus and KeyToFocus would send
    // them elsewhere.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) TestWindow::Key(w->RadioButton2, key);
    for (int i = 0; i < QuestionCount; ++i)
        QVERIFY2(GivenAnswers->Strings(i) == before[i],
                 qPrintable(QStringLiteral("row %1: %2 became %3")
                                .arg(i)
                                .arg(vcl::ToQString(before[i]), vcl::ToQString(GivenAnswers->Strings(i)))));
    QCOMPARE(w.CheckedOption(), AnswersScoring(1, 12)[4]);
    QVERIFY(w.Messages().isEmpty());
}

// How the result comes, and where the focus was then.
enum class ResultBy { Mouse, Space, Return, PressAction, TimeLimitInGroup, TimeLimitOnCell, TimeLimitOnClear };

void TestTestRun::habitualKeysKeepTheResult_data() {
    QTest::addColumn<ResultBy>("by");
    QTest::addRow("mouse on Результат") << ResultBy::Mouse;
    QTest::addRow("Space on Результат") << ResultBy::Space;
    QTest::addRow("Return on Результат") << ResultBy::Return;
    QTest::addRow("Press action on Результат, focus in the group") << ResultBy::PressAction;
    QTest::addRow("time limit, focus in the group") << ResultBy::TimeLimitInGroup;
    QTest::addRow("time limit, focus on a cell") << ResultBy::TimeLimitOnCell;
    QTest::addRow("time limit, focus on Очистить") << ResultBy::TimeLimitOnClear;
}

// After the result, whichever way it came, the keys a candidate presses by habit (to confirm, to go on
// picking, held or pressed again) neither clear the test nor change it: the focus is on the result line.
void TestTestRun::habitualKeysKeepTheResult() {
    QFETCH(ResultBy, by);
    FixedClock clock(11, 0, 0);
    TestWindow w;
    w.Start(3);
    w.AnswerAll(AnswersScoring(3, 15));
    // Sets a known position, question 4 with the focus in its options, which the checks after the
    // key presses rely on.
    w.Show(4);
    switch (by) {
    case ResultBy::Mouse: TestWindow::Click(w->Button4); break;
    case ResultBy::Space:
    case ResultBy::Return:
        w->Button4->setFocus();
        w.KeyToFocus(by == ResultBy::Space ? Qt::Key_Space : Qt::Key_Return);
        break;
    case ResultBy::PressAction: {
        QVERIFY(w->GroupBox1->isAncestorOf(QApplication::focusWidget()));
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(w->Button4)->actionInterface();
        // Presses the button through the accessibility interface, as assistive software does,
        // which leaves the focus in the group until the result moves it.
        actions->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    case ResultBy::TimeLimitInGroup:
    case ResultBy::TimeLimitOnCell:
    case ResultBy::TimeLimitOnClear:
        // From the options Tab reaches the strip at the cell of the current question, here cell 4.
        if (by == ResultBy::TimeLimitOnCell) w.KeyToFocus(Qt::Key_Tab);
        if (by == ResultBy::TimeLimitOnClear) w->Button5->setFocus();
        // Confirms the starting focus; without it a row could pass without testing the case it is
        // named after.
        QVERIFY(by == ResultBy::TimeLimitOnCell    ? QApplication::focusWidget() == w->P(4)
                : by == ResultBy::TimeLimitOnClear ? QApplication::focusWidget() == w->Button5
                                                   : w->GroupBox1->isAncestorOf(QApplication::focusWidget()));
        clock.Advance(30 * 60);
        // Runs the timer's event at once instead of waiting half an hour; the clock was moved on
        // first, so both agree that the time is up.
        FireTimer(w->Timer1);
        break;
    }
    QTRY_VERIFY(w->Lab2->isVisible());
    const QString result = Lab2(w);
    QCOMPARE(result, QStringLiteral("Результат 15 баллов.     Ваша оценка  3  . "));
    QCOMPARE(QApplication::focusWidget(), w->Lab2);
    // The focused label's accessible name joins both lines, so a screen reader that lands on it
    // gets the score and the working time together.
    QCOMPARE(QAccessible::queryAccessibleInterface(w->Lab2)->text(QAccessible::Name),
             result + QStringLiteral(" ") + w->Lab3->text());
    const std::vector<AnsiString> before = [] {
        std::vector<AnsiString> rows;
        for (int i = 0; i < QuestionCount; ++i) rows.push_back(GivenAnswers->Strings(i));
        return rows;
    }();
    for (int round = 0; round < 3; ++round) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left,
                                  Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
            w.KeyToFocus(key);
            w.KeyToFocus(key, Qt::KeypadModifier);
            // A held key: its repeats.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            // The focus is looked up again for each event, so a key that moved it would have the
            // next one act on the new control, as it would for a candidate.
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
    }
    QVERIFY(w->Panel2->isVisible() && w->Lab2->isVisible() && w->Lab3->isVisible());
    QCOMPARE(Lab2(w), result);
    // An accidental clearing would have emptied this list, and a key that paged or moved the strip
    // would show in CurrentQuestion below.
    QCOMPARE(QuestionTexts->Count(), QuestionCount);
    QCOMPARE(CurrentQuestion, 4);
    for (int i = 0; i < QuestionCount; ++i) QVERIFY(GivenAnswers->Strings(i) == before[i]);
    QCOMPARE(QApplication::focusWidget(), w->Lab2);
    // Choosing Очистить on purpose still clears.
    TestWindow::Click(w->Button5);
    QVERIFY(!w->Panel2->isVisible());
    QVERIFY(w.Messages().isEmpty());
}

void TestTestRun::secondResultGivesTheSameScoreAndALaterTime() {
    FixedClock clock(9, 0, 0);
    TestWindow w;
    w.Start(1);
    w.AnswerAll(AnswersScoring(1, 20));
    clock.Advance(5 * 60);
    TestWindow::Click(w->Button4);
    const QString first = Lab2(w);
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:05:00 "));
    // The time runs from the start to the latest press: 5:00 plus 61 seconds gives 6:01, although
    // the timer was stopped by the first result.
    clock.Advance(61);
    TestWindow::Click(w->Button4);
    QCOMPARE(Lab2(w), first);  // one score line and one grade line, not two
    // The count starts again for each result; carried over, it would be 40.
    QCOMPARE(CorrectCount, 20);
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:06:01 "));
    QVERIFY(!w->Timer1->Running());
}

void TestTestRun::timeLimitBeforeAllQuestionsWereShown() {
    FixedClock clock(14, 0, 0);
    TestWindow w;
    w.Start(2);
    for (int n = 1; n <= 10; ++n) {
        w.Show(n);
        w.Pick(KeyOf(2, n));
    }
    clock.Advance(30 * 60);
    FireTimer(w->Timer1);
    QCOMPARE(Lab2(w), QStringLiteral("Результат 10 баллов.     Ваша оценка  3  . "));
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:30:00 "));
    // The time limit shows a result but does not count as having seen the questions: 14 are still
    // unvisited, so Button4 stays disabled while Button5 is released.
    QVERIFY(!w->Button4->Enabled());
    QVERIFY(w->Button5->Enabled());
    QVERIFY(!w->Timer1->Running());
    // Stops at question 23, so that showing the last one is what enables the button.
    for (int n = 11; n < QuestionCount; ++n) w.Show(n);
    QVERIFY(!w->Button4->Enabled());
    w.Show(QuestionCount);
    QVERIFY(w->Button4->Enabled());
    TestWindow::Click(w->Button4);
    QCOMPARE(CorrectCount, 10);  // nothing could be answered after the limit
    TestWindow::Click(w->Button5);
    QVERIFY(!w->Timer1->Running());
}

void TestTestRun::clearingThenAnotherVariantStartsFresh() {
    FixedClock clock(8, 0, 0);
    TestWindow w;
    w.Start(1);
    // Taken before any answering or result, as the pattern the second start must match.
    const QList<QRect> firstGeometry = TestScreenGeometry(w.Form());
    w.AnswerAll(AnswersScoring(1, 24));
    TestWindow::Click(w->Button4);
    TestWindow::Click(w->Button5);
    QCOMPARE(CorrectCount, 0);
    VerifyIdleStore();
    // A failed check inside VerifyIdleStore returns from that function alone, so the test has to
    // ask and stop by itself.
    if (QTest::currentTestFailed()) return;
    QVERIFY(AllCellsNormalBut(w.Form(), {}));
    QVERIFY(!w->Timer1->Running());
    QVERIFY(!w->Button4->Enabled() && !w->Button5->Enabled());
    QVERIFY(w->GroupBox1->Enabled());

    // Puts an hour between the two starts. If the first start's time were kept, the label at the
    // end would read 01:01:30 instead of 00:01:30.
    clock.Advance(3600);
    w.Start(3);
    VerifyFreshStart(w, 3);
    QCOMPARE(TestScreenGeometry(w.Form()), firstGeometry);
    w.Pick(2);
    QCOMPARE(w.CheckedOption(), 2);
    clock.Advance(90);
    w.AnswerAll(AnswersScoring(3, 5));
    TestWindow::Click(w->Button4);
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:01:30 "));  // from the second start
}

// Each row carries a way of trying to start another variant as a function, and the test body runs
// it on a window with variant 1 loaded.
void TestTestRun::noSecondStartWhileATestIsLoaded_data() {
    QTest::addColumn<WindowAction>("attempt");
    // Calls the click handlers directly, past anything that keeps the buttons from being pressed,
    // so the handlers themselves must refuse.
    const auto callTheHandlers = [](TestWindow& w) {
        w->Button2Click(w->Button2);
        w->Button3Click(w->Button3);
    };
    QTest::addRow("Tab never reaches the covered buttons") << WindowAction([](TestWindow& w) {
        for (int i = 0; i < 60; ++i) {
            // Space on the even steps and Tab on the odd ones, so the control reached by each Tab
            // is also pressed.
            w.KeyToFocus(i % 2 ? Qt::Key_Tab : Qt::Key_Space);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != w->Button1 && focus != w->Button2 && focus != w->Button3);
        }
    });
    QTest::addRow("Space on a covered button that has the focus") << WindowAction([](TestWindow& w) {
        w->Button3->setFocus();
        w.KeyToFocus(Qt::Key_Space);
    });
    QTest::addRow("a direct call of the handler") << WindowAction(callTheHandlers);
    QTest::addRow("a direct call after the result") << WindowAction([callTheHandlers](TestWindow& w) {
        // An empty list is all zeros: every question is shown, which enables the result button,
        // while the answer picked for question 1 stays.
        w.AnswerAll({});
        TestWindow::Click(w->Button4);
        callTheHandlers(w);
    });
}

void TestTestRun::noSecondStartWhileATestIsLoaded() {
    QFETCH(WindowAction, attempt);
    TestWindow w;
    w.Start(1);
    w.Pick(2);
    attempt(w);
    // Checks inside the attempt return from its lambda alone, so a failure there has to be picked
    // up here.
    if (QTest::currentTestFailed()) return;
    // A second load that added to the lists would leave 48 rows, and one that replaced them would
    // show in the question texts below.
    for (int slot = 1; slot <= LastSlot; ++slot) QCOMPARE(TestLists[slot]->Count(), QuestionCount);
    for (int i = 0; i < QuestionCount; ++i) QCOMPARE(QuestionTexts->Strings(i), Variant(1)[i].Question);
    QVERIFY(!(GivenAnswers->Strings(0) == UnansweredMark));
    QVERIFY(w.Messages().isEmpty());
}

void TestTestRun::testAcrossMidnightShowsTheTrueTime() {
    FixedClock clock(23, 58, 0);
    TestWindow w;
    w.Start(2);
    w.AnswerAll(AnswersScoring(2, 3));
    // Two minutes before midnight and four after it make six. The time of day is now smaller than
    // at the start, so a plain difference would be negative.
    clock.Set(0, 4, 0);
    TestWindow::Click(w->Button4);
    QCOMPARE(w->Lab3->text(), QStringLiteral("Время работы  00:06:00 "));
}

KOMPTEST_MAIN(TestTestRun)
#include "tst_testrun.moc"
