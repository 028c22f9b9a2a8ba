// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Program texts in Qt Test's messages.

#include "vcl/Codec.h"

#include <QTest>

namespace vcl {

// QCOMPARE prints both sides of a failed comparison of program texts, decoded from Windows-1251.
inline char* toString(const AnsiString& text) { return QTest::toString(ToQString(text)); }
inline char* toString(AnsiLiteral literal) { return toString(AnsiString(literal)); }

}  // namespace vcl
