// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The controls' accessible objects: panels with a click event are push buttons, buttons and radio buttons
// are named by their caption and offer nothing while unseen, the rich-text box's text is read through
// checked offsets.

namespace vcl {

// Installs them, and the platform's answers for forms and the application, once at start-up, before any
// control exists (the application object does it).
void RegisterAccessibleControls();

}  // namespace vcl
