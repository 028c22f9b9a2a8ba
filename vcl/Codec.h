// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The widget boundary: Windows-1251 bytes to and from Qt's Unicode (by table, and through the system's
// Windows-1251 codec).

#include "vcl/AnsiString.h"

#include <QString>

namespace vcl {

QString ToQString(const AnsiString& text);
// Characters that Windows-1251 cannot hold become '?', as the classic conversion does.
AnsiString ToAnsi(const QString& text);
// True when every character of text has a Windows-1251 byte.
bool RepresentableInAnsi(const QString& text);

}  // namespace vcl
