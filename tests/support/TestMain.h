// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A Qt Test main that runs the tests inside the program's own application object.

#include "vcl/Codec.h"
#include "vcl/Forms.h"

#include <QTest>

namespace vcl {

// QCOMPARE prints both sides of a failed comparison of program texts, decoded from Windows-1251.
inline char* toString(const AnsiString& text) { return QTest::toString(ToQString(text)); }
inline char* toString(AnsiLiteral literal) { return toString(AnsiString(literal)); }

}  // namespace vcl

#define KOMPTEST_MAIN(TestClass)                   \
    int main(int argc, char* argv[]) {             \
        vcl::TApplication application(argc, argv); \
        TestClass tests;                           \
        return QTest::qExec(&tests, argc, argv);   \
    }
