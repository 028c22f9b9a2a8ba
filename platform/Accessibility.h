// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology (a screen reader, through AT-SPI) learns of the controls beyond what Qt's own
// widgets tell it, and what Qt would tell it wrongly.

#include <QAccessible>

#include <functional>

class QAbstractButton;
class QAccessibleEvent;
class QAccessibleInterface;
class QObject;
class QTextEdit;
class QWidget;

namespace platform {

// The accessible object of one of the component layer's controls, or null where the object is none of
// them.
using TControlAccessibleFactory = QAccessibleInterface* (*)(QObject* object);

// Makes forms known as windows and names the application so that every screen reader can use the name
// (Latin letters: the program's name or its desktop entry's); every other object is asked of controls
// first. Installed at start-up, before any control exists.
void InstallAccessibleObjects(TControlAccessibleFactory controls);

// A form says so itself as it is made: a top-level widget marked so.
void MarkAsForm(QWidget* form);
bool IsForm(const QObject* object);

// A push button or a radio button (role), described as Qt describes it, offering nothing and taking no
// action while the user cannot see it.
QAccessibleInterface* NewButtonAccessible(QAbstractButton* button, QAccessible::Role role);
// The buttons in box are labelled by nothing but their own text, where Qt reports those of a titled
// group box labelled by the box (a screen reader then says the box's name with every button).
void LabelButtonsByOwnTextOnly(QWidget* box);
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

// A text box's text through offsets checked whole, with nothing inserted at once longer than
// LongestAccessibleInsertion.
QAccessibleInterface* NewTextBoxAccessible(QTextEdit* box);

// The longest text an assistive technology may put into a text box at once, in the box or over the bus;
// until one is set, any.
void SetLongestAccessibleInsertion(int length);
int LongestAccessibleInsertion();

// The longest text a box may hold, in characters (a line break counts as one): what would make it longer
// is cut where it enters, here for an assistive technology, in the component layer for every other way.
// No box is then given at once more than the longest any box holds (LongestAccessibleInsertion follows).
void SetLongestText(QTextEdit* box, int length);
int LongestText(const QTextEdit* box);
// As much of text as the box has room for once `replaced` of its characters (a selection) have gone; a
// pair of surrogates is never split.
QString FitText(const QTextEdit* box, const QString& text, int replaced);

// What an assistive technology learns of a control the user cannot see (hidden, or covered whole by
// another) is what the user sees: nothing shown, nothing to focus.
void ReportWhatTheUserSees(QAccessible::State& state, const QWidget* control);

// A screen reader presents a focus change only when the focus reaches an object it has not seen focused
// before; a display that changes the texts of the same controls is not one. RenewForScreenReaders gives the
// control and its children new accessible objects, the old ones gone; FocusForScreenReaders then reports
// the focus, where it lies inside the control, as a focus on the new object.
void RenewForScreenReaders(QWidget* control);
// Qt's cache of accessible objects connects a widget's destroyed signal to itself each time it registers an
// object for the widget, and deleting the object leaves the connection behind: one more per renewal,
// megabytes over a day of tests (Qt 6.4.2, Debian 12, and Qt 6.8.2, Debian 13, alike). Measured once, on a
// widget of its own: where it is so, the renewal undoes the connection of each object it deletes.
bool CacheLeavesConnections();
void FocusForScreenReaders(QWidget* control);

// Hands everything Qt would tell assistive technology to listener instead of the platform, after the
// layer's own filtering (tests count what a screen reader is told); an empty one restores the platform.
void SetAccessibilityListener(std::function<void(QAccessibleEvent*)> listener);

// Tells assistive technology which shown controls under area have come to lie covered by another, or
// uncovered, since it was last told (Qt tells it of controls shown and hidden, not of covering).
void ReportCoverageForScreenReaders(QWidget* area);

}  // namespace platform
