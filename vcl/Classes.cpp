// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Classes.h"

#include <cstdio>

namespace vcl {

// Writes numbers as decimal text and keeps the string list's rows; reading or replacing a row
// passes one index check first, so a refused index throws before any row is touched.
AnsiString IntToStr(int value) { return AnsiString::FromBytes(std::to_string(value)); }

int TStringList::Add(const AnsiString& text) {
    rows_.push_back(text);
    return Count() - 1;
}

void ListIndexError(int index) {
    char message[64];
    std::snprintf(message, sizeof message, "List index out of bounds (%d)", index);
    throw EStringListError(message);
}

void TStringList::CheckIndex(int index) const {
    // An empty list has a Count of 0, so even index 0 is refused.
    if (index < 0 || index >= Count()) ListIndexError(index);
}

const AnsiString& TStringList::Strings(int index) const {
    CheckIndex(index);
    return rows_[static_cast<size_t>(index)];
}

void TStringList::SetStrings(int index, const AnsiString& text) {
    CheckIndex(index);
    rows_[static_cast<size_t>(index)] = text;
}

}  // namespace vcl
