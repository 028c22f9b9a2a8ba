// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/ComCtrls.h"

#include "vcl/Classes.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vcl {

TRichEdit::TRichEdit(QWidget* parent) : TControlOf(parent) {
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

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TRichEdit::insertFromMimeData(const QMimeData* source) {
    // Qt 6.4's own insertion crashes on the data of an empty X clipboard (one with no formats at all).
    if (!canInsertFromMimeData(source)) return;
    insertPlainText(source->text());
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        event->ignore();
        return;
    }
    TControlOf::keyPressEvent(event);
}

void TRichEditLines::Clear() { edit_->clear(); }

int TRichEditLines::Add(const AnsiString& line) {
    // The caret stays where it was (at the start after Clear), so that the box is read from its start.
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
