// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/Policies.h"

#include "vcl/AccessibleControls.h"
#ifdef KOMPTEST_HAVE_ATSPI
#include "platform/BusGate.h"
#endif
#include "platform/Reach.h"
#include "platform/ScreenReader.h"
#include "vcl/Graphics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QTranslator>
#include <QWidget>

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
    // Hooks into Qt that hold for the whole process: made once, here, however often this runs.
    static const bool hooked = [] {
        RegisterAccessibleControls();
#ifdef KOMPTEST_HAVE_ATSPI
        platform::GuardAccessibilityBus();
#endif
        platform::WatchForScreenReaders();
        platform::KeepFocusOnSeenControls();
        return true;
    }();
    (void)hooked;
    ShowQtTextsInRussian();
}

QWidget* WindowToActivateBeforeInput(const QObject* receiver, const QEvent* event, bool formActive) {
    // The activation event must have run before the first input reaches a form, also where the window
    // system never activates the window (no window manager).
    if (formActive || !platform::IsUserInput(event->type()) || !receiver->isWidgetType()) return nullptr;
    return static_cast<const QWidget*>(receiver)->window();
}

bool StopsBeforeDelivery(const QObject* receiver, const QEvent* event) {
    return platform::IsInputForUnseenControl(receiver, event);
}

void AfterEventDelivered(const QEvent* event) {
    // The style keeps the pictures it paints controls from in Qt's pixmap cache, whose timer then wakes
    // the program every 30 seconds to age them out, idle or not. A frame painted, they go, and the timer
    // with them: the next frame paints its pictures again (the cost is in the benchmark's layout-and-paint
    // figures).
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) QPixmapCache::clear();
}

}  // namespace vcl
