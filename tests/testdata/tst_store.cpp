// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The test store's operations and the state they leave.

#include "support/AnsiText.h"
#include "support/IdleStore.h"
#include "testdata/Bank.h"
#include "testdata/Rules.h"
#include "testdata/TestStore.h"

using namespace testdata;
using vcl::operator""_ansi;

// Each test drives the program's global store through create, fill, empty, reset or release and
// then inspects the lists, the answer sheet and the visited marks. The lists must be created
// before anything reads or writes a row. Because the store is shared by all tests, cleanup puts it
// back after each one.
class TestStore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, failed ones included. The hook must go as
    // well: the one set below refers to local variables that end with their test.
    void cleanup() {
        ReleaseTestLists();
        OnAnswerSheetReset = nullptr;
    }
    void createThenResetGivesTheIdleState();
    void emptyAllThenResetNeverDoublesTheSheet();
    void releaseOfAStoreNeverCreatedDoesNothing();
    void visitedMarksAreIndexedByQuestionNumber();
    void storeIsIdleOnlyWithEmptyBankLists();
};

void TestStore::createThenResetGivesTheIdleState() {
    // The window is told once, with the sheet complete: it disables its result and clear buttons then.
    int told = 0;
    int rowsWhenTold = 0;
    // Set before the store is created, so a call made by either step would be counted.
    OnAnswerSheetReset = [&] {
        ++told;
        rowsWhenTold = GivenAnswers->Count();
    };
    CreateTestLists();
    ResetAnswerSheet();
    VerifyIdleStore();
    // A failed check inside VerifyIdleStore returns only from that helper, so the failure has to
    // be asked for here.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(told, 1);
    QCOMPARE(rowsWhenTold, QuestionCount);
    QVERIFY(StartAllowed(TestLists));
}

void TestStore::emptyAllThenResetNeverDoublesTheSheet() {
    CreateTestLists();
    ResetAnswerSheet();
    vcl::TStringList* const sameList = GivenAnswers.get();
    LoadVariant2();
    // Row 4 of the sheet and mark 5 both belong to question 5: rows count from 0, marks from 1.
    GivenAnswers->SetStrings(4, "3"_ansi);
    VisitedMarks[5] = 'Y';
    EmptyTestLists();
    ResetAnswerSheet();
    QCOMPARE(GivenAnswers.get(), sameList);  // the slots keep their lists
    QCOMPARE(GivenAnswers->Count(), QuestionCount);
    QCOMPARE(GivenAnswers->Strings(4), "9"_ansi);
    QCOMPARE(VisitedMarks[5], 'N');
    for (int slot = 1; slot <= LastBankSlot; ++slot) QCOMPARE(TestLists[slot]->Count(), 0);
}

void TestStore::releaseOfAStoreNeverCreatedDoesNothing() {
    ReleaseTestLists();
    ReleaseTestLists();
    for (const auto& list : TestLists) QVERIFY(!list);
    // Every slot is null at this point, so emptying has to pass over missing lists.
    EmptyTestLists();  // nothing to empty
    QVERIFY(!StartAllowed(TestLists));
}

void TestStore::visitedMarksAreIndexedByQuestionNumber() {
    CreateTestLists();
    ResetAnswerSheet();
    VisitedMarks[1] = 'Y';
    VisitedMarks[QuestionCount] = 'Y';
    QCOMPARE(VisitedMarks[1], 'Y');
    QCOMPARE(VisitedMarks[2], 'N');
    QCOMPARE(VisitedMarks[QuestionCount - 1], 'N');
    QCOMPARE(VisitedMarks[QuestionCount], 'Y');
    // The marks run from 1 to QuestionCount; an index just outside either end throws instead of
    // touching a neighbour.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, VisitedMarks[0]);
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, VisitedMarks[QuestionCount + 1]);
}

void TestStore::storeIsIdleOnlyWithEmptyBankLists() {
    CreateTestLists();
    ResetAnswerSheet();
    // Shows that the store is accepted first, so the refusal below can only come from the added
    // row.
    QVERIFY(StartAllowed(TestLists));
    AnswerKeys->Add("1"_ansi);  // any one bank list holding a row is enough
    QVERIFY(!StartAllowed(TestLists));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
