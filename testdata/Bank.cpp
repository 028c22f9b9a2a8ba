// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testdata/Bank.h"

#include <stdexcept>

namespace testdata {

using vcl::operator""_ansi;

namespace {

// The outer brace opens the std::array and the inner one the plain array within it; VARIANT_END
// closes both. A row beyond QuestionCount does not compile.
#define VARIANT_BEGIN(n) constexpr TVariant kVariant##n = {{
// The suffix is pasted onto each argument, the key included, so every one must be a bare string
// literal.
#define ROW(question, option1, option2, option3, option4, key) \
    TBankRow{question##_ansi, {option1##_ansi, option2##_ansi, option3##_ansi, option4##_ansi}, key##_ansi},
#define VARIANT_END(n) \
    }                  \
    }                  \
    ;
#include "bank_rows.inc"
#undef VARIANT_BEGIN
#undef ROW
#undef VARIANT_END

// Each row adds one entry to each list, so lists of equal length before stay aligned: one index,
// one question.
void Load(const TVariant& variant) {
    for (const TBankRow& row : variant) {
        QuestionTexts->Add(row.Question);
        OptionTexts1->Add(row.Options[0]);
        OptionTexts2->Add(row.Options[1]);
        OptionTexts3->Add(row.Options[2]);
        OptionTexts4->Add(row.Options[3]);
        AnswerKeys->Add(row.Key);
    }
}

}  // namespace

// The reference is to a constant that lasts as long as the program; 0 or 4 throws.
const TVariant& Variant(int number) {
    switch (number) {
    case 1: return kVariant1;
    case 2: return kVariant2;
    case 3: return kVariant3;
    default: throw std::out_of_range("no such variant");
    }
}

void LoadVariant1() { Load(kVariant1); }
void LoadVariant2() { Load(kVariant2); }
void LoadVariant3() { Load(kVariant3); }

}  // namespace testdata
