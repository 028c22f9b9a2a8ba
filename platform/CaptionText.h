// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A control's caption as text to assistive technology.

#include <QAccessible>
#include <QRect>
#include <QString>

namespace platform {

// A control's caption as text to an assistive technology, which a screen reader then reviews by word
// and by character (a name alone is one word to Orca's review), and which flat review shows in place of
// the name; nothing in it can be selected or edited.
class TCaptionText : public QAccessibleTextInterface {
public:
    virtual QString Caption() const = 0;
    // Where the caption is shown, in screen coordinates.
    virtual QRect CaptionRect() const = 0;

    int characterCount() const override;
    QString text(int startOffset, int endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

}  // namespace platform
