// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The pieces of a text an assistive technology reviews it by, for the text box's object and the captions'.

#include <QAccessible>
#include <QString>

namespace platform {

// The piece of text of a kind (a character, word, sentence, line or paragraph) that holds the offset
// (step 0), the one before it (-1) or after it (1); -1 and the end of the text hold the last piece (a
// character none). Workaround for Qt 6.4.2: its default steps through the text and never stops at the end
// for a sentence or a paragraph. Each answer takes one pass over the text.
QString PieceOfText(const QString& text, int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                    int* endOffset);

}  // namespace platform
