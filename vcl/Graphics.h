// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Colours and fonts in the classic form: a colour is a 32-bit value, blue in the high byte of the three and
// red in the low one; values with the top byte 0xFF name a system colour of the desktop's palette.

#include <QColor>
#include <QFont>

#include <cstdint>

namespace vcl {

enum TColor : std::int32_t {};

inline constexpr TColor RGBColor(int red, int green, int blue) { return TColor(red | (green << 8) | (blue << 16)); }

inline constexpr TColor clLime = RGBColor(0, 255, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clBtnFace = TColor(std::int32_t(0xFF00000F));
inline constexpr TColor clWindowText = TColor(std::int32_t(0xFF000008));

QColor ToQColor(TColor color);

// A font as the stored layout gives it: character height in pixels, weight, colour. The face is always
// the classic dialog face, which start-up maps onto a face this system has; the fonts made from it ask
// for that face by its own name.
struct TFontSpec {
    int Height = 11;
    bool Bold = false;
    TColor Color = clWindowText;
};

inline constexpr const char* kClassicFace = "MS Sans Serif";
inline constexpr const char* kSubstituteFace = "Liberation Sans";

// The font of the layout, asked for by the installed face the classic one resolves to (see below): a request
// for a face that is not installed makes the font database search and sort every fallback face first.
QFont MakeFont(const TFontSpec& spec);
// Maps the classic face onto the substitute, once, before any widget is made (a test may name another
// substitute), and learns the face the classic one then resolves to: the substitute when it is installed,
// else the one the system stands in with. When that face lacks Cyrillic, the fonts made afterwards let Qt
// take the letters from another face; when no face at all has them, one line on standard error says so.
void RegisterFontSubstitutes(const QString& substitute = QString::fromLatin1(kSubstituteFace));

// The font a widget has while it is being made, before the program gives it its own: the classic face
// at the given size. Qt's own windows (a text box's context menu, a message box) keep the desktop's
// fonts.
void SetMakingFont(const TFontSpec& spec);

}  // namespace vcl
