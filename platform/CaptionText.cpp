// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CaptionText.h"

#include "platform/TextPieces.h"

#include <algorithm>

namespace platform {

// Counts QString's UTF-16 units, so a character outside the basic plane takes two offsets here.
int TCaptionText::characterCount() const { return int(Caption().size()); }

QString TCaptionText::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    // -1 stands for the end of the caption; any other negative end falls below the start and
    // yields an empty string.
    if (endOffset == -1) endOffset = count;
    if (startOffset < 0 || startOffset > count || endOffset < startOffset) return {};
    // An end past the caption is cut to its length: for "Open", text(1, 9) takes three characters
    // from 1, "pen".
    return Caption().mid(startOffset, std::min(endOffset, count) - startOffset);
}

QString TCaptionText::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                   int* endOffset) const {
    // The 0 is what sets this apart from the before (-1) and after (1) variants, which share the
    // same helper.
    return PieceOfText(Caption(), offset, boundary, 0, startOffset, endOffset);
}

QString TCaptionText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                       int* endOffset) const {
    return PieceOfText(Caption(), offset, boundary, -1, startOffset, endOffset);
}

QString TCaptionText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                      int* endOffset) const {
    return PieceOfText(Caption(), offset, boundary, 1, startOffset, endOffset);
}

void TCaptionText::selection(int, int* startOffset, int* endOffset) const { *startOffset = *endOffset = 0; }

QRect TCaptionText::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount()) return {};
    // The caption's characters in a row from the left of its area, each one average width of its font.
    const QRect area = CaptionRect();
    // Whole pixels: 100 across 8 characters gives 12 each, leaving 4 uncovered at the right. With
    // more characters than pixels the width stays 1, so later rectangles run past the area.
    const int width = std::max(1, area.width() / std::max(1, characterCount()));
    return {area.left() + offset * width, area.top(), width, area.height()};
}

// The range is always empty, at the offset itself (the end of the caption included) or at 0 when
// out of range.
QString TCaptionText::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset >= 0 && offset <= characterCount() ? offset : 0;
    return {};
}

}  // namespace platform
