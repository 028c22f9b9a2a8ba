// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns of the controls beyond what Qt's own
// widgets tell it.

namespace vcl {

// Makes forms known as windows and panels with a click event as push buttons; the application object
// does it once at start-up, before any control exists.
void RegisterAccessibleControls();

}  // namespace vcl
