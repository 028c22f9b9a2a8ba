// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testdata/Rules.h"

#include <algorithm>

namespace testdata {

// Decides a test's progress, score, grade and timing from arguments alone, without touching the
// store's globals. Only MarkShown writes, through the marks passed in. EveryQuestionShown later
// reads those marks.
void MarkShown(TVisitedMarks& marks, int question) { marks[question] = VisitedMark; }

bool EveryQuestionShown(const TVisitedMarks& marks) {
    for (int n = 1; n <= QuestionCount; ++n)
        if (marks[n] == UnvisitedMark) return false;
    return true;
}

int CountCorrect(const vcl::TStringList& givenAnswers, const vcl::TStringList& answerKeys) {
    const int scored = std::min(answerKeys.Count(), givenAnswers.Count());
    int correct = 0;
    for (int i = 0; i < scored; ++i)
        if (givenAnswers.Strings(i) == answerKeys.Strings(i)) ++correct;
    return correct;
}

int Grade(int correct) {
    if (correct > 22) return 5;
    if (correct >= 17) return 4;
    if (correct >= 10) return 3;
    return 2;
}

vcl::TDateTime ElapsedTime(vcl::TDateTime start, vcl::TDateTime now) {
    const vcl::TDateTime elapsed = now - start;
    // Times are fractions of a day: 23:50 to 00:10 gives about -0.986, and adding one day leaves
    // 0.014, twenty minutes.
    return elapsed < 0 ? elapsed + 1.0 : elapsed;
}

bool TimeLimitRuns(TTestStep after) { return after == TTestStep::Start; }

bool StartAllowed(const TTestListSlots& lists) {
    // The answer sheet's slot is left out, since it holds rows even on an idle store.
    for (int slot = 1; slot <= LastBankSlot; ++slot) {
        const auto& list = lists[static_cast<size_t>(slot)];
        if (!list || list->Count() != 0) return false;
    }
    return true;
}

}  // namespace testdata
