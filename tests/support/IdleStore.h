// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The test store at rest, after the first activation and after every clearing: no bank list holds a row,
// the answer sheet holds QuestionCount unanswered rows and no question is marked visited.

#include "support/AnsiText.h"
#include "testdata/TestStore.h"

#include <QTest>

// Fails the running test at the first difference; the caller returns when QTest::currentTestFailed().
inline void VerifyIdleStore() {
    using namespace testdata;
    using vcl::operator""_ansi;
    for (int slot = 1; slot <= LastBankSlot; ++slot) QCOMPARE(TestLists[slot]->Count(), 0);
    QCOMPARE(GivenAnswers->Count(), QuestionCount);
    for (int i = 0; i < QuestionCount; ++i) QCOMPARE(GivenAnswers->Strings(i), "9"_ansi);
    for (int n = 1; n <= QuestionCount; ++n) QCOMPARE(VisitedMarks[n], 'N');
}
