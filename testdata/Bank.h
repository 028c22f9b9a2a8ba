// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The built-in question bank: three variants of QuestionCount questions, each with four options and the
// number of its one correct option.

#include "testdata/TestStore.h"

#include <array>

namespace testdata {

inline constexpr int VariantCount = 3;

struct TBankRow {
    vcl::AnsiLiteral Question;
    std::array<vcl::AnsiLiteral, 4> Options;
    vcl::AnsiLiteral Key;
};

using TVariant = std::array<TBankRow, QuestionCount>;

// Variant 1 to VariantCount.
const TVariant& Variant(int number);

// Each appends its variant's rows to the six bank lists, question 1 to QuestionCount: the question text,
// options 1 to 4, then the key. Nothing is emptied before, nothing checked after; the answer sheet is not
// touched.
void LoadVariant1();
void LoadVariant2();
void LoadVariant3();

}  // namespace testdata
