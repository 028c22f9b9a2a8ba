// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Announcements.h"

#include "platform/AccessibleCache.h"

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QWidget>

namespace platform {

namespace {

// The controls renewed for the display on the way, which no screen reader has seen yet.
QSet<const QObject*>& Unseen() {
    static QSet<const QObject*> unseen;
    return unseen;
}

// A change that only a reader who knows the object needs to hear of: its name, its description, or a
// state other than the focus (an option checked or cleared).
bool ForReadersWhoKnowIt(const QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: return true;
    case QAccessible::StateChanged:
        return !static_cast<const QAccessibleStateChangeEvent*>(event)->changedStates().focused;
    default: return false;
    }
}

}  // namespace

bool HeldBackFromScreenReaders(const QAccessibleEvent* event) {
    if (ForReadersWhoKnowIt(event) && Unseen().contains(event->object())) return true;
    if (event->type() == QAccessible::Focus) Unseen().clear();
    return false;
}

void RenewForScreenReaders(QWidget* control) {
    QList<QWidget*> widgets = control->findChildren<QWidget*>();
    widgets.prepend(control);
    // Until the focus is told, or at the latest once the display's events have run.
    Unseen().clear();
    QMetaObject::invokeMethod(
        qApp, [] { Unseen().clear(); }, Qt::QueuedConnection);
    for (QWidget* widget : widgets) {
        Unseen().insert(widget);
        ForgetAccessibleObject(widget);
    }
}

void FocusForScreenReaders(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused))) return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace platform
