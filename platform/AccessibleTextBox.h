// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The accessible object of a text box.

class QAccessibleInterface;
class QTextEdit;

namespace platform {

// A text box's text through offsets checked whole, with nothing inserted at once longer than
// LongestAccessibleInsertion (TextLimits.h).
QAccessibleInterface* NewTextBoxAccessible(QTextEdit* box);

}  // namespace platform
