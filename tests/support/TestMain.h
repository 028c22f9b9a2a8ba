// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A Qt Test main that runs the tests inside the program's own application object.

#include "support/AnsiText.h"
#include "vcl/Forms.h"

#include <QTest>

#define KOMPTEST_MAIN(TestClass)                   \
    int main(int argc, char* argv[]) {             \
        vcl::TApplication application(argc, argv); \
        TestClass tests;                           \
        return QTest::qExec(&tests, argc, argv);   \
    }
