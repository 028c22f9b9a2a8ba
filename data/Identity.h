// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the desktop knows the program: its application id, which names its desktop entry, its metainfo
// and its icon, and the icon itself for its windows.

#include <QIcon>
#include <QString>

namespace komptest {

// The application id, the base name of the installed desktop entry.
QString DesktopId();

// The program's icon at every size the icon theme has it, pixel for pixel the theme's PNGs.
QIcon ProgramIcon();

// Gives the running application its desktop file name (docks and Wayland compositors match its windows
// to the desktop entry by it) and its icon, which every window then shows. Needs the application object.
void SetDesktopIdentity();

}  // namespace komptest
