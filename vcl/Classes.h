// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Errors and the ordered string list.

#include "vcl/AnsiString.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vcl {

// An error whose message the application shows when it escapes an event handler.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// Refuses a row index outside 0 to Count - 1 with "List index out of bounds (%d)".
[[noreturn]] void ListIndexError(int index);

// An unsorted list of strings that keeps duplicates, rows numbered from 0.
class TStringList {
public:
    int Add(const AnsiString& text);
    const AnsiString& Strings(int index) const;
    void SetStrings(int index, const AnsiString& text);
    int Count() const { return static_cast<int>(rows_.size()); }
    void Clear() { rows_.clear(); }

private:
    void CheckIndex(int index) const;
    std::vector<AnsiString> rows_;
};

}  // namespace vcl
