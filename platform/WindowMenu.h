// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The keys desktops bind to a window's menu (the menu of moving, minimizing and closing it). Under a
// window manager it takes them before the program; with none, as in an exam kiosk, they reach the control
// with the focus, and Alt+Space there is a Space: it picks the focused answer or presses the focused
// button.

#include <QKeyCombination>
#include <QList>

namespace platform {

// Alt+Space: openbox (rc.xml's ShowMenu client-menu), GNOME's mutter and metacity (the schema's
// activate-window-menu), xfwm4 (popup_menu_key in Xfce's shortcuts). Alt+F3: KWin's Window Operations Menu
// (its built-in default). Other schemas with activate-window-menu are read by tst_windowkeys where installed.
QList<QKeyCombination> WindowMenuKeys();

// From now on every one of those keys, pressed anywhere in the application, does nothing: its press, its
// repeats and its release are taken away before any control sees them. A key pressed before Alt was
// held is left alone to its release.
void IgnoreWindowMenuKeys();

}  // namespace platform
