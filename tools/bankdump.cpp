// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the 72 rows of the question bank as UTF-8, one row a line, eight tab-separated fields:
// variant, question number, question text, option 1 to 4, key. Reviewers read it; keep the format.

#include "testdata/Bank.h"
#include "vcl/Codec.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

std::string Utf8(const vcl::AnsiString& text) { return vcl::ToQString(text).toStdString(); }

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    for (int v = 1; v <= testdata::VariantCount; ++v) {
        const testdata::TVariant& variant = testdata::Variant(v);
        for (int n = 1; n <= testdata::QuestionCount; ++n) {
            const testdata::TBankRow& row = variant[static_cast<size_t>(n - 1)];
            std::string line = std::to_string(v) + '\t' + std::to_string(n) + '\t' + Utf8(row.Question);
            for (const vcl::AnsiLiteral& option : row.Options) line += '\t' + Utf8(option);
            line += '\t' + Utf8(row.Key) + '\n';
            std::fputs(line.c_str(), stdout);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
