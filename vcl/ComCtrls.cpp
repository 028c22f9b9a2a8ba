// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/ComCtrls.h"

#include "platform/Selection.h"
#include "platform/TextLimits.h"
#include "vcl/Classes.h"

#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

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

void TRichEdit::SetMaxLength(int length) { platform::SetLongestText(this, length); }

int TRichEdit::MaxLength() const { return platform::LongestText(this); }

namespace {

// The characters an edit replaces: the selection's.
int Selected(const QTextEdit* edit) {
    const QTextCursor cursor = edit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

// Which of another program's selections a paste or a middle click is given, if any; its data is then read
// by the box (platform/Selection.h). Asking Qt's clipboard whose it is goes to the X server alone.
std::optional<platform::TSelection> OutsideSelection(const QMimeData* source) {
    if (!source || !platform::ReadsSelections()) return std::nullopt;
    QClipboard* board = QGuiApplication::clipboard();
    if (source == board->mimeData(QClipboard::Clipboard))
        return board->ownsClipboard() ? std::nullopt : std::optional(platform::TSelection::Clipboard);
    if (board->supportsSelection() && source == board->mimeData(QClipboard::Selection))
        return board->ownsSelection() ? std::nullopt : std::optional(platform::TSelection::Primary);
    return std::nullopt;
}

// A key that the text box answers by inserting its text (or a line break).
bool Inserts(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
}

}  // namespace

// Workaround for Qt 6.4 (6.4.2, Debian 12): QTextEdit's own paste crashes (SIGSEGV in
// QWidgetTextControl::insertFromMimeData) on Ctrl+V, Shift+Insert or a middle click when the clipboard or
// the primary selection is empty, as an X clipboard that nobody owns is: data without a single format. A
// bare QTextEdit does the same; Qt 6.8.2 does not. The box never hands a paste to Qt: it inserts the text
// itself, as much as the box has room for (MaxLength), and only when there is text, which also leaves the
// context menu's Paste disabled when there is none (kOwnPaste; tst_comctrls shows whether the running Qt
// has the fault). Another program's data is never asked of Qt's clipboard, which would wait 5 s for each
// request to an owner that does not answer: whether there is any is the X server's answer, and the text
// is read within a bound of time.
//
// A drag from another program is answered from the formats its source offers (the X server has them): Qt's
// own answer (QWidgetTextControl::canInsertFromMimeData, measured on 6.8.2, Debian 13) fetches the whole
// text to see that it is not empty, on entering, on every move and again on the drop. A 5 MB drop was read
// three times and left the program 11 MB larger; a source that never sends its data held the entering
// drag 10 s (6.4.2, 6.8.2 and 6.11.2 alike), and the source was told nothing in that time. The text itself
// is read by the box.
bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    if (draggingFromOutside_) return source && source->hasText();
    if (const std::optional<platform::TSelection> outside = OutsideSelection(source))
        return platform::SelectionOwnedElsewhere(*outside);
    if constexpr (!kOwnPaste) return TControlOf::canInsertFromMimeData(source);
    return source && source->hasText();
}

QString TRichEdit::TextOf(const QMimeData* source) const {
    std::optional<platform::TSelection> outside = OutsideSelection(source);
    if (draggingFromOutside_) outside = platform::TSelection::Drop;
    // One character more than the box holds is enough to know that the rest would be cut.
    if (outside) return platform::ReadSelectionText(*outside, qsizetype(MaxLength()) + 1).value_or(QString());
    if (!source || !source->hasText()) return {};
    return source->text();
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
    const QString text = TextOf(source);
    if (text.isEmpty()) return;
    insertPlainText(platform::FitText(this, text, Selected(this)));
}

// A drag from this program has its data in the event; another program's is read by the box, on X11 (where
// the box has the display's selections to read it from).
void TRichEdit::Drag(const QDropEvent* event, const std::function<void()>& handle) {
    draggingFromOutside_ = event->source() == nullptr && platform::ReadsSelections();
    handle();
    draggingFromOutside_ = false;
}

void TRichEdit::dragEnterEvent(QDragEnterEvent* event) {
    Drag(event, [this, event] { TControlOf::dragEnterEvent(event); });
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event) {
    Drag(event, [this, event] { TControlOf::dragMoveEvent(event); });
}

void TRichEdit::dropEvent(QDropEvent* event) {
    Drag(event, [this, event] { TControlOf::dropEvent(event); });
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
    if (windowKeys_.contains(event->key())) {
        event->ignore();
        return;
    }
    // A key whose text the box has no room for types nothing; held, neither does any of its repeats.
    if (!isReadOnly() && Inserts(event)) {
        const QString typed = event->text().isEmpty() ? QStringLiteral("\n") : event->text();
        if (platform::FitText(this, typed, Selected(this)).size() < typed.size()) {
            event->accept();
            return;
        }
    }
    TControlOf::keyPressEvent(event);
}

// An input method's text committed and the text it is composing (laid out in the box as well) are cut to
// the room the box has.
void TRichEdit::inputMethodEvent(QInputMethodEvent* event) {
    const int replaced = Selected(this) + std::max(0, event->replacementLength());
    const QString commit = platform::FitText(this, event->commitString(), replaced);
    const QString preedit = platform::FitText(this, event->preeditString(), replaced - int(commit.size()));
    if (commit.size() == event->commitString().size() && preedit.size() == event->preeditString().size()) {
        TControlOf::inputMethodEvent(event);
        return;
    }
    QList<QInputMethodEvent::Attribute> attributes;
    for (QInputMethodEvent::Attribute attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::TextFormat) {
            if (attribute.start >= preedit.size()) continue;
            attribute.length = std::min(attribute.length, int(preedit.size()) - attribute.start);
        } else if (attribute.type == QInputMethodEvent::Cursor) {
            attribute.start = std::min(attribute.start, int(preedit.size()));
        }
        attributes.append(attribute);
    }
    QInputMethodEvent cut(preedit, attributes);
    cut.setCommitString(commit, event->replacementStart(), event->replacementLength());
    TControlOf::inputMethodEvent(&cut);
    event->setAccepted(cut.isAccepted());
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
