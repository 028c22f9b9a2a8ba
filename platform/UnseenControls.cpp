// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/UnseenControls.h"

#include "platform/Reach.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// Controls the user cannot see (hidden, or covered whole by another) take no action.
// What an assistive technology learns of such a control is what the user sees: nothing shown, nothing
// to focus.
void ReportWhatTheUserSees(QAccessible::State& state, const QWidget* control) {
    if (SeenByUser(control)) return;
    state.invisible = true;
    state.focusable = false;
    state.focused = false;
}

void ReportCoverageForScreenReaders(QWidget* area) {
    // The controls last reported covered.
    static QList<QPointer<QWidget>> covered;
    covered.removeAll(nullptr);
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        const bool now = widget->isVisible() && !SeenByUser(widget);
        const bool before = covered.contains(widget);
        if (now == before) continue;
        if (now)
            covered.append(widget);
        else
            covered.removeAll(widget);
        if (!widget->isVisible()) continue;  // hidden since: Qt has said so
        QAccessibleEvent event(widget, now ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace platform
