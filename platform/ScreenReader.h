// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whether a screen reader runs. Keys a reader binds for itself (the keypad's review keys) are left to it
// only then: any assistive technology makes Qt's accessibility active (an on-screen keyboard, a test tool,
// the desktop's accessibility switch), and those take no keys.

namespace platform {

// True while a screen reader runs, as far as the session tells: the desktop's accessibility status says a
// screen reader is on (org.a11y.Status.ScreenReaderEnabled on the session bus, where at-spi2-core still
// has it: 2.61 removed it), or a client of the accessibility bus listens to the keyboard (one registered
// keystroke listener or more, the way Orca 43 takes its keys). A client that reads the tree or listens to
// its events only is no reader. Orca 48 and 51 register no listener: they take their keys by X grabs,
// which never reach the program, so nothing needs leaving to them.
bool ScreenReaderRuns();

// Follows both from the moment Qt's bridge stands on the accessibility bus (a reader is a client of the
// bus): their state then, and every change after, on every connection the program joins. The application
// object does it once at start-up; it does nothing where there is no AT-SPI bus.
void WatchForScreenReaders();

}  // namespace platform
