// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Graphics.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include <cstdio>
#include <utility>
#include <vector>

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

namespace {

bool& FaceCoversCyrillic() {
    static bool covers = true;
    return covers;
}

// The face the classic one resolves to; until the substitutes are registered, the classic face itself.
QString& ResolvedFace() {
    static QString face = QString::fromLatin1(kClassicFace);
    return face;
}

}  // namespace

QFont MakeFont(const TFontSpec& spec) {
    QFont font(ResolvedFace());
    font.setPixelSize(spec.Height);
    font.setBold(spec.Bold);
    // Every text is Windows-1251 Russian: a face that covers Cyrillic needs no per-character search of
    // fallback faces, which costs start-up time; any other face would show every letter as a box.
    if (FaceCoversCyrillic()) font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void RegisterFontSubstitutes(const QString& substitute) {
    const QString classic = QString::fromLatin1(kClassicFace);
    QFont::removeSubstitutions(classic);
    QFont::insertSubstitution(classic, substitute);
    // An installed substitute is the face the classic one resolves to; its writing systems are known from the
    // font database alone. Only for another (a missing substitute) is a font loaded to learn which face the
    // system stands in with, which costs a font engine and its fallbacks.
    const QString face = QFontDatabase::families().contains(substitute, Qt::CaseInsensitive)
                             ? substitute
                             : QFontInfo(QFont(classic)).family();
    ResolvedFace() = face.isEmpty() ? classic : face;  // no font at all: the request stays as it was
    FaceCoversCyrillic() = QFontDatabase::writingSystems(face).contains(QFontDatabase::Cyrillic);
    if (!FaceCoversCyrillic() && QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty())
        std::fputs(
            "komptest: no installed font has Cyrillic letters, so the Russian text cannot be shown "
            "(the fonts-liberation package provides one)\n",
            stderr);
}

void SetMakingFont(const TFontSpec& spec) {
    // A text box lays out its empty document while it is made, in the application's font: with the
    // desktop's, that loads a font engine and searches its fallback faces for a text nobody sees. With
    // the face and size the program shows anyway, the engine is the one the first screen loads. Setting
    // the application's font clears every class font, so the desktop's fonts of Qt's own windows are
    // taken first and put back.
    std::vector<std::pair<const char*, QFont>> kept;
    for (const char* window : {"QMenu", "QMessageBox"}) kept.emplace_back(window, QApplication::font(window));
    QApplication::setFont(MakeFont(spec));
    for (const auto& [window, font] : kept) QApplication::setFont(font, window);
}

}  // namespace vcl
