// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the window system beneath the application does for its windows.

namespace platform {

// False only on an X display where no window manager runs (an exam kiosk that starts the program alone):
// nothing there maximizes, places or activates a window but the program itself. True on every other
// platform, where something always manages the windows.
bool WindowManagerRuns();

// Makes a held Page Down or Page Up (the keypad's too) reach the program as one press, however late its
// repeats are read. An X server without detectable auto-repeat repeats a held key as a release and a press
// at the same moment of its clock; Qt marks the pair a repeat only when it finds the press already read
// behind the release, which it does not when the press is read later (a loaded machine), and the repeat
// passes for a new press.
// Here a press of a Page key that comes within 20 ms of a release of the same key, by the X server's
// clock, goes no further. Installed once; nothing on other platforms, which mark their repeats.
void PassHeldPageKeysOnce();

}  // namespace platform
