// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The widget boundary: Windows-1251 bytes to and from Qt's Unicode, by the code page's table both ways.

#include "vcl/AnsiString.h"

#include <QString>

namespace vcl {

QString ToQString(const AnsiString& text);
// Characters that Windows-1251 cannot hold become '?', as the classic conversion does.
AnsiString ToAnsi(const QString& text);
// True when every character of text has a Windows-1251 byte.
bool RepresentableInAnsi(const QString& text);

}  // namespace vcl
