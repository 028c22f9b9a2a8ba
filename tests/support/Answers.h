// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The question bank as tests need it: keys as numbers, answer sheets with a known score, and the
// Windows-1251 bytes of texts for exact comparisons.

#include "testdata/Bank.h"
#include "vcl/AnsiString.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <array>
#include <string_view>

// The key of question n of a variant, as an option number.
inline int KeyOf(int variant, int question) {
    return testdata::Variant(variant)[static_cast<size_t>(question - 1)].Key.bytes[0] - '0';
}

// Options that give exactly `correct` right answers: the key for the first questions, a wrong option
// for the rest.
inline std::array<int, testdata::QuestionCount> AnswersScoring(int variant, int correct) {
    std::array<int, testdata::QuestionCount> options{};
    for (int n = 1; n <= testdata::QuestionCount; ++n)
        options[static_cast<size_t>(n - 1)] = n <= correct ? KeyOf(variant, n) : KeyOf(variant, n) % 4 + 1;
    return options;
}

inline QByteArray Bytes(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }
inline QByteArray Bytes(const vcl::AnsiString& text) { return Bytes(std::string_view(text.Bytes())); }
inline QByteArray Cp1251(const QString& text) { return QStringEncoder("windows-1251").encode(text); }
