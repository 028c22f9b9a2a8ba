// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextPieces.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {

namespace {

// Where the pieces of a kind start in a text, in order, from 0 up to the end of the text (the last entry).
// A line is a paragraph: a screen reader reads the line at the caret as the focus arrives, and so reads
// the whole paragraph once, where a line of the layout would be a part of it (and a description with the
// whole, a second time).
QList<int> PieceStarts(const QString& text, QAccessible::TextBoundaryType boundary) {
    QList<int> starts{0};
    const auto add = [&starts](int position) {
        if (position > starts.last()) starts.append(position);
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const auto type = boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary())
            add(int(position));
        break;
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (qsizetype position = text.indexOf(u'\n'); position >= 0; position = text.indexOf(u'\n', position + 1))
            add(int(position + 1));
        break;
    case QAccessible::NoBoundary: break;
    }
    add(int(text.size()));
    return starts;
}

}  // namespace

QString PieceOfText(const QString& text, int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                    int* endOffset) {
    const int count = int(text.size());
    if (offset == -1) offset = count;
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count) return {};
    const QList<int> starts = PieceStarts(text, boundary);
    const int pieces = int(starts.size()) - 1;
    // The piece the offset lies in; at the end, the last one, or none after the last character.
    int piece = int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    if (piece >= pieces) piece = boundary == QAccessible::CharBoundary || pieces == 0 ? pieces : pieces - 1;
    piece += step;
    if (piece < 0 || piece >= pieces) {
        *startOffset = *endOffset = piece < 0 ? 0 : count;
        return {};
    }
    *startOffset = starts.at(piece);
    *endOffset = starts.at(piece + 1);
    return text.mid(*startOffset, *endOffset - *startOffset);
}

}  // namespace platform
