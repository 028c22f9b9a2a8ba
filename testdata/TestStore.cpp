// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testdata/TestStore.h"

#include <string>

namespace testdata {

// Keeps the running test's state in globals and manages the lists' lifetime. CreateTestLists must
// come first, because ResetAnswerSheet uses the answer sheet unchecked. The sheet must be emptied
// before a reset, which appends rows: 24 left in place would become 48.
TTestListSlots TestLists;
TVisitedMarks VisitedMarks;
int CurrentQuestion = 0;
int CorrectCount = 0;
vcl::TDateTime StartTime = 0;
std::function<void()> OnAnswerSheetReset;

namespace {

int MarkIndex(int question) {
    // Checked before the cast to size_t, where question 0 would turn into a huge index; 1 to 24
    // become 0 to 23.
    if (question < 1 || question > QuestionCount)
        throw vcl::Exception("Question number out of range (" + std::to_string(question) + ")");
    return question - 1;
}

}  // namespace

char& TVisitedMarks::operator[](int question) { return marks_[static_cast<size_t>(MarkIndex(question))]; }
char TVisitedMarks::operator[](int question) const { return marks_[static_cast<size_t>(MarkIndex(question))]; }

void CreateTestLists() {
    for (int slot = 1; slot <= LastSlot; ++slot)
        TestLists[static_cast<size_t>(slot)] = std::make_unique<vcl::TStringList>();
}

void ReleaseTestLists() {
    for (int slot = 1; slot <= LastSlot; ++slot) TestLists[static_cast<size_t>(slot)].reset();
}

void EmptyTestLists() {
    for (int slot = 1; slot <= LastSlot; ++slot)
        if (auto& list = TestLists[static_cast<size_t>(slot)]) list->Clear();
}

void ResetAnswerSheet() {
    for (int n = 1; n <= QuestionCount; ++n) {
        GivenAnswers->Add(UnansweredMark);
        VisitedMarks[n] = UnvisitedMark;
    }
    // Runs last, so the callback finds the rows and marks complete.
    if (OnAnswerSheetReset) OnAnswerSheetReset();
}

}  // namespace testdata
