// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rich-text box.

#include "vcl/Controls.h"

#include <QTextEdit>

namespace vcl {

class TRichEdit;

// The box's text as a list of lines (paragraphs).
class TRichEditLines {
public:
    explicit TRichEditLines(TRichEdit* edit) : edit_(edit) {}
    void Clear();
    // Appends one line, exactly as given: spaces stay in place, nothing is read as markup.
    int Add(const AnsiString& line);
    int Count() const;
    AnsiString Strings(int index) const;

private:
    TRichEdit* edit_;
};

// Editable, words wrapped, a vertical scroll bar only when the text needs it; Tab moves the focus on, and
// Page Down and Page Up are passed on to the window. A paste inserts plain text, and a paste of nothing (an
// empty clipboard or selection) inserts nothing.
class TRichEdit : public TControlOf<QTextEdit> {
public:
    explicit TRichEdit(QWidget* parent);
    TRichEditLines* const Lines = &lines_;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TRichEditLines lines_{this};
};

}  // namespace vcl
