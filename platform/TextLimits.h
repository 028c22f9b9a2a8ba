// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How much text a text box takes: at once from an assistive technology, and in all.

#include <QString>

class QTextEdit;

namespace platform {

// The longest text an assistive technology may put into a text box at once, in the box or over the bus;
// until one is set, any.
void SetLongestAccessibleInsertion(int length);
int LongestAccessibleInsertion();

// The longest text a box may hold, in characters (a line break counts as one): what would make it longer
// is cut where it enters, here for an assistive technology, in the component layer for every other way.
// No box is then given at once more than the longest any box holds (LongestAccessibleInsertion follows).
void SetLongestText(QTextEdit* box, int length);
int LongestText(const QTextEdit* box);
// As much of text as the box has room for once `replaced` of its characters (a selection) have gone; a
// pair of surrogates is never split.
QString FitText(const QTextEdit* box, const QString& text, int replaced);

}  // namespace platform
