// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of a test, read from tables of plain data: no window, no store of the program's own.

#include "support/AnsiText.h"
#include "testdata/Rules.h"

#include <QStringList>

using namespace testdata;

// Each rule function is called on small hand-built inputs and its return value, or the marks it
// changes, is compared with an expected value. The tables are written as strings, string lists and
// plain numbers, and the helpers below turn them into the program's types just before the call. No
// test shares state with another, since every row builds its own marks, lists or times. The
// declaration here lets the table of timeLimitRuns carry the enum as a column.
Q_DECLARE_METATYPE(testdata::TTestStep)

namespace {

// Character n - 1 of the string becomes the mark of question n, because strings count from 0 and
// marks from 1. The string must hold at least QuestionCount characters.
TVisitedMarks Marks(const QString& yesOrNo) {
    TVisitedMarks marks;
    for (int n = 1; n <= QuestionCount; ++n) marks[n] = yesOrNo.at(n - 1).toLatin1();
    return marks;
}

// toStdString gives UTF-8, so the ASCII rows used here arrive as one byte per character.
vcl::TStringList List(const QStringList& rows) {
    vcl::TStringList list;
    for (const QString& row : rows) list.Add(vcl::AnsiString::FromBytes(row.toStdString()));
    return list;
}

QStringList Rows(int count, const QString& row) { return QStringList(QList<QString>(count, row)); }

// A time of day is a fraction of a day: 10:12:34 is 36754 seconds, about 0.4254. The divisor is a
// floating-point number because whole-number division would turn every time before 24:00 into 0.
vcl::TDateTime TimeOfDay(int hours, int minutes, int seconds) {
    return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

}  // namespace

// Qt Test pairs the functions by name: it runs the one ending in _data first, then calls its
// partner once for each row added there. Renaming one means renaming the other.
class TestRules : public QObject {
    Q_OBJECT

private slots:
    void everyQuestionShown_data();
    void everyQuestionShown();
    void markShownSetsTheQuestionsOwnMark_data();
    void markShownSetsTheQuestionsOwnMark();
    void countCorrect_data();
    void countCorrect();
    void grade_data();
    void grade();
    void elapsedTime_data();
    void elapsedTime();
    void timeLimitRuns_data();
    void timeLimitRuns();
    void startAllowed_data();
    void startAllowed();
};

void TestRules::everyQuestionShown_data() {
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("everyShown");
    const QString all(QuestionCount, QLatin1Char('Y'));
    QTest::addRow("none shown") << QString(QuestionCount, QLatin1Char('N')) << false;
    // One row per question, each with a single N, so a check that stops one short or skips either
    // end is caught at the question it misses.
    for (int missing = 1; missing <= QuestionCount; ++missing) {
        QString marks = all;
        marks[missing - 1] = QLatin1Char('N');
        QTest::addRow("all but question %d", missing) << marks << false;
    }
    QTest::addRow("all shown") << all << true;
}

void TestRules::everyQuestionShown() {
    QFETCH(QString, marks);
    QFETCH(bool, everyShown);
    QCOMPARE(EveryQuestionShown(Marks(marks)), everyShown);
}

void TestRules::markShownSetsTheQuestionsOwnMark_data() {
    QTest::addColumn<int>("question");
    for (int n : {1, 2, 13, QuestionCount}) QTest::addRow("question %d", n) << n;
}

void TestRules::markShownSetsTheQuestionsOwnMark() {
    QFETCH(int, question);
    TVisitedMarks marks = Marks(QString(QuestionCount, QLatin1Char('N')));
    MarkShown(marks, question);
    MarkShown(marks, question);  // shown again: still the one mark
    // All marks are looked at, not just the one set, so a mark written one place off fails too.
    for (int n = 1; n <= QuestionCount; ++n) QCOMPARE(marks[n], n == question ? 'Y' : 'N');
}

void TestRules::countCorrect_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("correct");
    // Splitting at the empty string also yields an empty part at each end; skipping those leaves
    // one row per digit.
    const QStringList keys = QString("413121342131432342323424").split(QString(), Qt::SkipEmptyParts);
    QStringList wrong;
    // Moves each key to the next option, with 4 wrapping to 1 (4 % 4 + 1 = 1, 3 % 4 + 1 = 4), so
    // the result is still a valid option but never the right one.
    for (const QString& key : keys) wrong << QString::number(key.toInt() % 4 + 1);
    QTest::addRow("nothing answered") << Rows(QuestionCount, "9") << keys << 0;
    QTest::addRow("every answer right") << keys << keys << QuestionCount;
    QTest::addRow("every answer wrong") << wrong << keys << 0;
    QTest::addRow("18 right") << keys.mid(0, 18) + wrong.mid(18) << keys << 18;
    // Only the first and third rows agree, so matches need not stand together.
    QTest::addRow("right ones among wrong and unanswered")
        << QStringList{"1", "9", "3", "2"} << QStringList{"1", "2", "3", "4"} << 2;
    // Only the fourth row counts: padding, a leading zero or an empty answer does not match, even
    // where the number would be the same.
    QTest::addRow("equal byte for byte only")
        << QStringList{"1 ", " 1", "01", "1", ""} << QStringList{"1", "1", "1", "1", "1"} << 1;
    // The rows both lists hold, whichever is the shorter.
    QTest::addRow("answer sheet shorter than the keys") << QStringList{"2"} << QStringList{"2", "3"} << 1;
    QTest::addRow("keys shorter than the answer sheet")
        << keys + Rows(QuestionCount, "9") << keys + keys << QuestionCount;
    QTest::addRow("no keys") << Rows(QuestionCount, "1") << QStringList() << 0;
}

void TestRules::countCorrect() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, keys);
    QFETCH(int, correct);
    QCOMPARE(CountCorrect(List(given), List(keys)), correct);
}

void TestRules::grade_data() {
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("grade");
    // By count of correct answers, 0 to 24: below 10 a 2, 10 to 16 a 3, 17 to 22 a 4, above 22 a 5.
    const QString grades =
        QStringLiteral("2222222222") + QStringLiteral("3333333") + QStringLiteral("444444") + QStringLiteral("55");
    // The position in the string is the count of correct answers, so 0 to 24 need 25 digits:
    // position 9 holds a 2, 10 a 3, 17 a 4 and 23 a 5. A wrong length ends the function here,
    // before the loop can read past the end.
    QCOMPARE(grades.size(), QuestionCount + 1);
    for (int correct = 0; correct <= QuestionCount; ++correct)
        QTest::addRow("%d correct", correct) << correct << grades.at(correct).digitValue();
}

void TestRules::grade() {
    QFETCH(int, correct);
    QFETCH(int, grade);
    QCOMPARE(Grade(correct), grade);
}

void TestRules::elapsedTime_data() {
    QTest::addColumn<vcl::TDateTime>("start");
    QTest::addColumn<vcl::TDateTime>("now");
    QTest::addColumn<int>("seconds");
    QTest::addRow("12 minutes 34 seconds") << TimeOfDay(10, 0, 0) << TimeOfDay(10, 12, 34) << 754;
    QTest::addRow("none") << TimeOfDay(10, 0, 0) << TimeOfDay(10, 0, 0) << 0;
    QTest::addRow("up to a second before midnight") << TimeOfDay(23, 0, 0) << TimeOfDay(23, 59, 59) << 3599;
    // The times carry no date, so the plain difference is 30 - 86370 = -86340 seconds; a whole day
    // of 86400 added gives the 60 expected.
    QTest::addRow("a minute across midnight") << TimeOfDay(23, 59, 30) << TimeOfDay(0, 0, 30) << 60;
    QTest::addRow("the whole limit across midnight") << TimeOfDay(23, 45, 0) << TimeOfDay(0, 15, 0) << 1800;
    QTest::addRow("started at midnight") << TimeOfDay(0, 0, 0) << TimeOfDay(0, 30, 0) << 1800;
    QTest::addRow("ended at midnight") << TimeOfDay(23, 30, 0) << TimeOfDay(0, 0, 0) << 1800;
}

void TestRules::elapsedTime() {
    QFETCH(vcl::TDateTime, start);
    QFETCH(vcl::TDateTime, now);
    QFETCH(int, seconds);
    const vcl::TDateTime elapsed = ElapsedTime(start, now);
    // Checked before the rounding, so that a result left negative or a day too long is reported as
    // such.
    QVERIFY(elapsed >= 0 && elapsed < 1);  // a time of day
    // Fractions of a day are inexact in binary, so the product may fall just under a whole second;
    // rounding recovers it where truncating would lose one.
    QCOMPARE(qRound(elapsed * 86400), seconds);
}

void TestRules::timeLimitRuns_data() {
    QTest::addColumn<TTestStep>("after");
    QTest::addColumn<bool>("runs");
    QTest::addRow("a start") << TTestStep::Start << true;
    QTest::addRow("the result") << TTestStep::Result << false;
    QTest::addRow("clearing") << TTestStep::Clear << false;
}

void TestRules::timeLimitRuns() {
    QFETCH(TTestStep, after);
    QFETCH(bool, runs);
    QCOMPARE(TimeLimitRuns(after), runs);
}

void TestRules::startAllowed_data() {
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("slotWithARow");  // 0: none
    QTest::addColumn<int>("slotMissing");   // 0: none
    QTest::addColumn<bool>("allowed");
    QTest::addRow("idle store") << true << 0 << 0 << true;
    for (int slot = 1; slot <= LastBankSlot; ++slot)
        QTest::addRow("bank list %d holds a row", slot) << true << slot << 0 << false;
    QTest::addRow("store never made") << false << 0 << 0 << false;
    QTest::addRow("one bank list missing") << true << 0 << 3 << false;
}

void TestRules::startAllowed() {
    QFETCH(bool, made);
    QFETCH(int, slotWithARow);
    QFETCH(int, slotMissing);
    QFETCH(bool, allowed);
    TTestListSlots lists;
    // With made false neither loop runs and every slot stays null. A slot named as missing is
    // skipped, so it stays null among lists that exist.
    for (int slot = 1; made && slot <= LastSlot; ++slot)
        if (slot != slotMissing) lists[static_cast<size_t>(slot)] = std::make_unique<vcl::TStringList>();
    // The answer sheet holds its unanswered rows, as at rest: they do not count.
    for (int i = 0; made && i < QuestionCount; ++i) lists[AnswerSheetSlot]->Add(UnansweredMark);
    // A row that names a slot here must also have made set and must not name the same slot as
    // missing, or this would go through a null pointer.
    if (slotWithARow) lists[static_cast<size_t>(slotWithARow)]->Add(vcl::AnsiString::FromBytes("1"));
    QCOMPARE(StartAllowed(lists), allowed);
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
