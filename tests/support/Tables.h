// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tables of rows keyed by an enum, as the soak keeps them.

#include <cstddef>

// Whether every value of the enum, from its first to `last`, has exactly one row, whatever the order of the
// rows or of the enum.
template <class Enum, class Row, std::size_t N>
constexpr bool OneRowEach(const Row (&rows)[N], Enum Row::*key, Enum last) {
    for (int value = 0; value <= static_cast<int>(last); ++value) {
        int found = 0;
        for (const Row& row : rows) found += static_cast<int>(row.*key) == value;
        if (found != 1) return false;
    }
    return N == static_cast<std::size_t>(last) + 1;
}
