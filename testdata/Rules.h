// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rules of a test, over the store's plain data and nothing of the window: which questions have been
// shown, when the result may be asked, the score and the grade, the time a test took, when the time limit
// counts and when a variant may start. The window's handlers call them; tests read them from tables.

#include "testdata/TestStore.h"

namespace testdata {

// Showing question n marks it shown; nothing unmarks it but ResetAnswerSheet.
void MarkShown(TVisitedMarks& marks, int question);
// True once every question has been shown: the result and the clear button may then be pressed. The
// marks are read in order and the reading stops at the first question not shown.
bool EveryQuestionShown(const TVisitedMarks& marks);

// The questions whose given answer is exactly its key, byte for byte ("9", unanswered, equals no key).
// Only the rows that both lists hold are compared, so no state of the store can stop a result.
int CountCorrect(const vcl::TStringList& givenAnswers, const vcl::TStringList& answerKeys);
// The grade, 2 to 5, of a number of correct answers.
int Grade(int correct);

// The time a test took, as a time of day: from its start to now, both times of day. A test that runs
// past midnight has a now earlier than its start; it took a day less than that difference.
vcl::TDateTime ElapsedTime(vcl::TDateTime start, vcl::TDateTime now);

// The steps of a test that set the time limit.
enum class TTestStep { Start, Result, Clear };
// Whether the time limit counts after a step: from a start until the result (asked, or given by the limit
// itself) or clearing, so that its event comes at most once a test.
bool TimeLimitRuns(TTestStep after);

// A variant may start only on an idle store: every bank list made and empty. A second start on a loaded
// test would append a second variant and leave the keys longer than the answer sheet.
bool StartAllowed(const TTestListSlots& lists);

}  // namespace testdata
