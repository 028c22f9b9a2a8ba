// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/ComCtrls.h"

#include "vcl/Classes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vcl {

// Made without a parent, so that the text does not take the parent's font at once (see changeEvent).
TRichEdit::TRichEdit(QWidget* parent) : TControlOf(nullptr) {
    setParent(parent);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // The program replaces the text on every display; an undo history would only grow.
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

void TRichEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !isVisible()) {
        // The widget's font is set; the document gets it when shown.
        fontPending_ = true;
        QAbstractScrollArea::changeEvent(event);
        return;
    }
    TControlOf::changeEvent(event);
}

void TRichEdit::showEvent(QShowEvent* event) {
    if (fontPending_) {
        fontPending_ = false;
        document()->setDefaultFont(font());
    }
    TControlOf::showEvent(event);
}

// Workaround for Qt 6.4 (6.4.2, Debian 12): QTextEdit's own paste crashes (SIGSEGV in
// QWidgetTextControl::insertFromMimeData) on Ctrl+V, Shift+Insert or a middle click when the clipboard or
// the primary selection is empty, as an X clipboard that nobody owns is: data without a single format. A
// bare QTextEdit does the same; Qt 6.8.2 does not. Where kOwnPaste holds, the box never hands a paste to
// Qt: it inserts the text itself, and only when there is text, which also leaves the context menu's Paste
// disabled when there is none. tst_comctrls shows whether the running Qt has the fault.
bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    if constexpr (!kOwnPaste) return TControlOf::canInsertFromMimeData(source);
    return source && source->hasText();
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
    if constexpr (!kOwnPaste) {
        TControlOf::insertFromMimeData(source);
        return;
    }
    if (!canInsertFromMimeData(source)) return;
    insertPlainText(source->text());
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
    if (windowKeys_.contains(event->key())) {
        event->ignore();
        return;
    }
    TControlOf::keyPressEvent(event);
}

int TRichEditLines::Add(const AnsiString& line) {
    // The caret stays where it was (at the start in a box just emptied), so that the box is read from its start.
    const int caret = edit_->textCursor().position();
    QTextDocument* document = edit_->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const bool empty = document->isEmpty() && document->blockCount() == 1;
    if (!empty) cursor.insertBlock();
    cursor.insertText(ToQString(line));
    QTextCursor kept = edit_->textCursor();
    kept.setPosition(caret);
    edit_->setTextCursor(kept);
    return Count() - 1;
}

void TRichEditLines::SetText(const AnsiString& line) {
    QTextDocument* document = edit_->document();
    const int old = document->characterCount() - 1;
    // One edit block, so that the document reports one replacement. The new text goes in after the old
    // and then the old goes: a caret inside the old text (at its start, where the last display left it)
    // ends at the start without being set again, which a screen reader would hear as one more move.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToQString(line));
    cursor.setPosition(0);
    cursor.setPosition(old, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    if (edit_->textCursor().position() != 0 || edit_->textCursor().hasSelection())
        edit_->setTextCursor(QTextCursor(document));
}

int TRichEditLines::Count() const {
    const QTextDocument* document = edit_->document();
    if (document->isEmpty()) return 0;
    return document->blockCount();
}

AnsiString TRichEditLines::Strings(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return ToAnsi(edit_->document()->findBlockByNumber(index).text());
}

}  // namespace vcl
