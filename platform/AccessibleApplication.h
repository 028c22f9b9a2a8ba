// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application's accessible object, named so that every screen reader can use the name.

class QAccessibleInterface;

namespace platform {

// The application named by the program's name or its desktop entry's, whichever a screen reader can file
// its settings under (Latin letters); the window keeps its title.
QAccessibleInterface* NewApplicationAccessible();

}  // namespace platform
