// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Text that stays readable on what lies behind it, whatever the desktop's palette: a colour of the
// layout or of the palette is kept where it stands out enough from its background, and moved towards
// black or white where it does not.

#include <QColor>
#include <QPalette>

class QWidget;

namespace platform {

// The contrast a reader with low vision needs between text and its background (WCAG's 4.5:1), and the
// one a colour moved for want of it is given: WCAG's enhanced 7:1, as a palette under which the layout's
// colours fail is most likely a dark or high-contrast one chosen for reading.
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kMovedContrast = 7.0;

// The contrast a mark needs against what lies behind it (a checked dot, a cell's colour against a plain
// cell's, a focus frame, a disabled control's text): WCAG's 3:1 for what is not body text. A mark moved
// for want of it goes no further than that, so that it keeps as much of its colour as it can (a lime cell
// stays a clear green on a light face) and a disabled text stays dimmer than the text of a control in use.
inline constexpr double kVisibleMarkContrast = 3.0;

// Relative luminances, (lighter + 0.05) / (darker + 0.05): from 1 for equal colours to 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// text itself where it is readable on background; otherwise text mixed with black or white, whichever
// stands out more from the background, just enough to reach kMovedContrast (or that extreme itself).
QColor ReadableOn(const QColor& text, const QColor& background);

// A disabled control's text: text itself where it is readable on background, otherwise moved only as far
// as readable (kReadableContrast), so that it stays apart from the text of a control in use.
QColor ReadableDimOn(const QColor& text, const QColor& background);

// mark itself where it stands out kVisibleMarkContrast from background; otherwise moved as ReadableOn moves
// a text, just far enough to.
QColor VisibleOn(const QColor& mark, const QColor& background);

// A control that paints its whole area in a colour of its own, which the palette does not know (a panel):
// its children's texts are read against that colour.
class TOwnBackground {
public:
    virtual QColor OwnBackground() const = 0;

protected:
    ~TOwnBackground() = default;
};

// The colour painted behind a control that paints no background of its own: that of the nearest parent
// that does (a control's own background, or a filled widget's or the window's palette background).
QColor BackgroundBehind(const QWidget* control);

// palette with role, in its current colour group, readable on background.
QPalette WithReadableText(QPalette palette, QPalette::ColorRole role, const QColor& background);

}  // namespace platform
