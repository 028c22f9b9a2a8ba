// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Policies.h"

#include "vcl/AccessibleControls.h"
#ifdef KOMPTEST_HAVE_ATSPI
#include "platform/BusGate.h"
#endif
#include "vcl/Graphics.h"
#include "platform/Reach.h"
#include "platform/ScreenReader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QTranslator>

#include <utility>
#include <vector>

namespace vcl {

namespace {

// Every text of the program is Russian: so are the ones Qt itself shows (a text box's context menu).
void ShowQtTextsInRussian() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

}  // namespace

void InstallApplicationPolicies() {
    RegisterFontSubstitutes();
    RegisterAccessibleControls();
#ifdef KOMPTEST_HAVE_ATSPI
    GuardAccessibilityBus();
#endif
    WatchForScreenReaders();
    KeepFocusOnSeenControls();
    ShowQtTextsInRussian();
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

void AfterEventDelivered(const QEvent* event) {
    // The style keeps the pictures it paints controls from in Qt's pixmap cache, whose timer then wakes
    // the program every 30 seconds to age them out, idle or not. A frame painted, they go, and the timer
    // with them: the next frame paints its pictures again (the cost is in the benchmark's layout-and-paint
    // figures).
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) QPixmapCache::clear();
}

}  // namespace vcl
