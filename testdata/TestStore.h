// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The test store: everything a test needs while it runs, one instance for the whole run.
//
// Seven ordered string lists in slots 1 to 7: the bank lists (question texts, the four option texts, the
// keys) and the answer sheet. Question n is row n - 1 of every list. From the first activation of the
// main window on, the answer sheet holds exactly QuestionCount rows at the end of every event handler;
// while a test runs, each bank list holds exactly one variant.

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <array>
#include <functional>
#include <memory>

namespace testdata {

inline constexpr int QuestionCount = 24;
inline const vcl::AnsiString UnansweredMark = vcl::AnsiLiteral{"9"};

inline constexpr char VisitedMark = 'Y';
inline constexpr char UnvisitedMark = 'N';

// Slots 1 to LastBankSlot hold the bank lists, slot AnswerSheetSlot the answer sheet. Slot 0 is unused, so
// the slots read as numbered.
inline constexpr int LastBankSlot = 6;
inline constexpr int AnswerSheetSlot = 7;
inline constexpr int LastSlot = AnswerSheetSlot;
using TTestListSlots = std::array<std::unique_ptr<vcl::TStringList>, LastSlot + 1>;
extern TTestListSlots TestLists;
inline std::unique_ptr<vcl::TStringList>& QuestionTexts = TestLists[1];
inline std::unique_ptr<vcl::TStringList>& OptionTexts1 = TestLists[2];
inline std::unique_ptr<vcl::TStringList>& OptionTexts2 = TestLists[3];
inline std::unique_ptr<vcl::TStringList>& OptionTexts3 = TestLists[4];
inline std::unique_ptr<vcl::TStringList>& OptionTexts4 = TestLists[5];
inline std::unique_ptr<vcl::TStringList>& AnswerKeys = TestLists[6];
inline std::unique_ptr<vcl::TStringList>& GivenAnswers = TestLists[AnswerSheetSlot];

// Whether each question has been shown, indexed by question number 1 to QuestionCount.
class TVisitedMarks {
public:
    char& operator[](int question);
    char operator[](int question) const;

private:
    std::array<char, QuestionCount> marks_{};
};

extern TVisitedMarks VisitedMarks;
extern int CurrentQuestion;
extern int CorrectCount;
extern vcl::TDateTime StartTime;

// Run at the end of ResetAnswerSheet: the main window disables its result and clear buttons there. The
// window sets it as it builds itself and clears it as it goes; it is the store's one link to the window.
extern std::function<void()> OnAnswerSheetReset;

// Puts a new, empty list into each slot, 1 to LastSlot.
void CreateTestLists();
// Releases the list in each slot, 1 to LastSlot; an empty slot (a store never created) is passed over.
void ReleaseTestLists();
// Removes every row of the seven lists; the lists stay.
void EmptyTestLists();
// Appends QuestionCount unanswered rows to the (empty) answer sheet, marks every question unvisited, then
// runs OnAnswerSheetReset (the window disables its result and clear buttons).
void ResetAnswerSheet();

}  // namespace testdata
