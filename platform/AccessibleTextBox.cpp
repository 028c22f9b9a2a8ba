// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AccessibleTextBox.h"

#include "platform/TextLimits.h"
#include "platform/TextPieces.h"
#include "platform/UnseenControls.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The question box's text, to an assistive technology as to the keyboard, through offsets checked here:
// a client may send any offsets, lengths and points. Workaround for Qt 6.4.2 (Debian 12): its own object
// for a QTextEdit crashes on an end before the start (CutText(1, -2)); and it takes seconds on a huge
// InsertText there as in Qt 6.8.2 (Debian 13): 100,000 characters, 5.6 s and 5.8 s. Nothing asked here
// takes longer than the text is long; a text to insert longer than LongestAccessibleInsertion is refused,
// and one the box has no room for is cut (LongestText).
class TTextBoxAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit TTextBoxAccessible(QTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        ReportWhatTheUserSees(state, widget());
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Text.
    int characterCount() const override { return Edit()->document()->characterCount() - 1; }
    QString text(int startOffset, int endOffset) const override {
        const auto [start, end] = Range(startOffset, endOffset);
        return Edit()->toPlainText().mid(start, end - start);
    }
    int cursorPosition() const override { return Edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        position = AtEnd(position);
        if (!Within(position)) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(position);
        Edit()->setTextCursor(cursor);
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Edit()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !cursor.hasSelection()) return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        startOffset = AtEnd(startOffset);
        endOffset = AtEnd(endOffset);
        if (selectionIndex != 0 || !Within(startOffset) || !Within(endOffset)) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override {
        offset = AtEnd(offset);
        if (!Within(offset)) return {};
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(offset);
        const QRect caret = Edit()->cursorRect(cursor);
        const QPoint topLeft = Edit()->viewport()->mapToGlobal(caret.topLeft());
        return {topLeft, QSize(Edit()->fontMetrics().averageCharWidth(), caret.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->viewport()->mapFromGlobal(point);
        if (!Edit()->viewport()->rect().contains(local)) return -1;
        return Edit()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int) override {
        startIndex = AtEnd(startIndex);
        if (!Within(startIndex)) return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(startIndex);
        const QRect caret = Edit()->cursorRect(cursor);
        if (!Edit()->viewport()->rect().contains(caret))
            Edit()->verticalScrollBar()->setValue(Edit()->verticalScrollBar()->value() + caret.top());
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = Within(offset) ? offset : 0;
        return {};
    }
    // The piece of text of a kind (a character, word, sentence, line or paragraph) that holds the offset,
    // the one before it and the one after it; -1 and the end of the text hold the last piece (a character
    // none). Workaround for Qt 6.4.2: its default steps through the text and never stops at the end for a
    // sentence or a paragraph. Each answer takes one pass over the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return Piece(offset, boundary, 0, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return Piece(offset, boundary, -1, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return Piece(offset, boundary, 1, startOffset, endOffset);
    }

    // Editable text: what the keyboard may do in the box, for offsets inside its text.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        startOffset = AtEnd(startOffset);
        endOffset = AtEnd(endOffset);
        if (Edit()->isReadOnly() || !Within(startOffset) || !Within(endOffset) || endOffset < startOffset ||
            text.size() > LongestAccessibleInsertion())
            return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        cursor.insertText(FitText(Edit(), text, endOffset - startOffset));
    }

private:
    QTextEdit* Edit() const { return static_cast<QTextEdit*>(widget()); }
    bool Within(int offset) const { return offset >= 0 && offset <= characterCount(); }
    // -1 stands for the end of the text, in every offset a client gives.
    int AtEnd(int offset) const { return offset == -1 ? characterCount() : offset; }

    QString Piece(int offset, QAccessible::TextBoundaryType boundary, int step, int* startOffset,
                  int* endOffset) const {
        return PieceOfText(Edit()->toPlainText(), offset, boundary, step, startOffset, endOffset);
    }

    // A range inside the text; -1 as its end is the end of the text, and a range out of it is empty.
    std::pair<int, int> Range(int start, int end) const {
        const int count = characterCount();
        if (end == -1) end = count;
        if (start < 0 || start > count || end < start) return {0, 0};
        return {start, std::min(end, count)};
    }
};

}  // namespace

QAccessibleInterface* NewTextBoxAccessible(QTextEdit* box) { return new TTextBoxAccessible(box); }

}  // namespace platform
