// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rich-text box.

#include "vcl/Controls.h"

#include <QList>
#include <QTextEdit>

#include <functional>
#include <utility>

namespace vcl {

class TRichEdit;

// The box's text as a list of lines (paragraphs).
class TRichEditLines {
public:
    explicit TRichEditLines(TRichEdit* edit) : edit_(edit) {}
    // Appends one line, exactly as given: spaces stay in place, nothing is read as markup.
    int Add(const AnsiString& line);
    // Makes the text that one line, as emptying the box and adding the line would, in one change: a screen
    // reader is told of one replacement rather than a removal and an insertion. The caret goes to the start.
    void SetText(const AnsiString& line);
    int Count() const;
    AnsiString Strings(int index) const;

private:
    TRichEdit* edit_;
};

// Editable, words wrapped, a vertical scroll bar only when the text needs it; Tab moves the focus on, and
// the keys of the window (SetWindowKeys) are passed on to it. A paste inserts plain text, and a paste of nothing (an
// empty clipboard or selection) inserts nothing. Another program's clipboard, primary selection or drop is
// read within a bound of time (platform/Selection.h), never through Qt's clipboard, which waits 5 s per
// request for an owner that does not answer.
class TRichEdit : public TControlOf<QTextEdit> {
public:
    explicit TRichEdit(QWidget* parent);
    TRichEditLines* const Lines = &lines_;
    // Keys the box leaves to its window rather than acting on them itself.
    void SetWindowKeys(QList<int> keys) { windowKeys_ = std::move(keys); }
    // The longest text the box holds, in characters, a line break counting as one. What would make it
    // longer is cut where it enters: typing, a held key, an input method, a paste (keys or context menu),
    // a middle click, a drop, an assistive technology. Laying out a long word costs more than its length
    // (Qt's QTextLine::layout_helper), so nothing over the limit is ever laid out. The program's own
    // lines (Lines) are not cut.
    void SetMaxLength(int length);
    int MaxLength() const;

    // Qt 6.4's QTextEdit (measured on 6.4.2, Debian 12) crashes on a paste of data without a single format
    // (ComCtrls.cpp); Qt 6.8.2 (Debian 13) pastes nothing there, as it should. Where this is true the box
    // alone decides whether there is text to paste; elsewhere Qt does. The box inserts the text itself on
    // every release (the limit). The releases between were not tried and keep it.
    static constexpr bool kOwnPaste = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

protected:
    // The paste, in place of Qt's own where that crashes on an empty clipboard (kOwnPaste).
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TRichEditLines lines_{this};
    QList<int> windowKeys_;
    // A drag from another program is being answered: whether it may drop, or its drop (its data is read by
    // the box itself, never through Qt).
    bool draggingFromOutside_ = false;
    void Drag(const QDropEvent* event, const std::function<void()>& handle);
    // The text that a paste, a middle click or a drop gives; nothing where the source gives none in time.
    QString TextOf(const QMimeData* source) const;
    // The text takes the box's font when the box is shown: laying it out in a font loads that font, and
    // the box is hidden from start-up until a test begins.
    bool fontPending_ = false;
};

}  // namespace vcl
