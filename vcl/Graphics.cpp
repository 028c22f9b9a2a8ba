// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace vcl {

QColor ToQColor(TColor color) {
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFFu) {
        case 0x08: return palette.color(QPalette::WindowText);
        case 0x0F: return palette.color(QPalette::Button);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

QFont MakeFont(const TFontSpec& spec) {
    QFont font(QString::fromLatin1(kClassicFace));
    font.setPixelSize(spec.Height);
    font.setBold(spec.Bold);
    // Every text is Windows-1251, which the face covers: no per-character search of fallback faces.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void RegisterFontSubstitutes() {
    QFont::insertSubstitution(QString::fromLatin1(kClassicFace), QString::fromLatin1(kSubstituteFace));
}

}  // namespace vcl
