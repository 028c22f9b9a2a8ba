// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Reach.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Whether a shown sibling stacked above control (later among the parent's children) covers it whole.
bool CoveredBySibling(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return false;
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(const_cast<QWidget*>(control));
    for (qsizetype i = at + 1; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
        if (sibling && !sibling->isWindow() && !sibling->isHidden() &&
            sibling->geometry().contains(control->geometry()))
            return true;
    }
    return false;
}

}  // namespace

bool SeenByUser(const QWidget* control) {
    if (!control || !control->isVisible()) return false;
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (CoveredBySibling(w)) return false;
    return true;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

bool IsInputForUnseenControl(const QObject* receiver, const QEvent* event) {
    return IsUserInput(event->type()) && receiver->isWidgetType() && !SeenByUser(static_cast<const QWidget*>(receiver));
}

void KeepFocusOnSeenControls() {
    // The last control with the focus that the user could see, to give it back to.
    static QPointer<QWidget> lastSeen;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (!now) return;
        if (SeenByUser(now)) {
            lastSeen = now;
            return;
        }
        // A window coming back may bring a focus given while it was in the background.
        if (lastSeen && lastSeen->window() == now->window() && SeenByUser(lastSeen))
            lastSeen->setFocus(Qt::OtherFocusReason);
        else
            now->clearFocus();
    });
}

}  // namespace platform
