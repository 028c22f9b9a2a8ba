// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testdata/TestStore.h"

#include "vcl/StdCtrls.h"

#include <string>

namespace testdata {

std::array<std::unique_ptr<vcl::TStringList>, 8> TestLists;
TVisitedMarks VisitedMarks;
int CurrentQuestion = 0;
int CorrectCount = 0;
vcl::TDateTime StartTime = 0;
TAnswerSheetButtons AnswerSheetButtons;

namespace {

int MarkIndex(int question) {
    if (question < 1 || question > QuestionCount)
        throw vcl::Exception("Question number out of range (" + std::to_string(question) + ")");
    return question - 1;
}

}  // namespace

char& TVisitedMarks::operator[](int question) { return marks_[static_cast<size_t>(MarkIndex(question))]; }
char TVisitedMarks::operator[](int question) const { return marks_[static_cast<size_t>(MarkIndex(question))]; }

void CreateTestLists() {
    for (int slot = 1; slot <= 7; ++slot) TestLists[static_cast<size_t>(slot)] = std::make_unique<vcl::TStringList>();
}

void ReleaseTestLists() {
    for (int slot = 1; slot <= 7; ++slot) TestLists[static_cast<size_t>(slot)].reset();
}

void EmptyTestLists() {
    for (int slot = 1; slot <= 7; ++slot)
        if (auto& list = TestLists[static_cast<size_t>(slot)]) list->Clear();
}

void ResetAnswerSheet() {
    for (int n = 1; n <= QuestionCount; ++n) {
        GivenAnswers->Add(UnansweredMark);
        VisitedMarks[n] = UnvisitedMark;
    }
    if (AnswerSheetButtons.Result) AnswerSheetButtons.Result->SetEnabled(false);
    if (AnswerSheetButtons.Clear) AnswerSheetButtons.Clear->SetEnabled(false);
}

bool StoreIsIdle() {
    for (int slot = 1; slot <= 6; ++slot) {
        const auto& list = TestLists[static_cast<size_t>(slot)];
        if (!list || list->Count() != 0) return false;
    }
    return true;
}

}  // namespace testdata
