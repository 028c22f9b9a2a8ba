// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Accessibility.h"

#include "platform/AccessibilityEvents.h"
#include "platform/AccessibleApplication.h"
#include "platform/AccessibleButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

// The component layer's accessible objects for its controls.
TControlAccessibleFactory& Controls() {
    static TControlAccessibleFactory controls = nullptr;
    return controls;
}

// The property a form carries, set by the form itself as it is made.
constexpr char kFormProperty[] = "komptestForm";

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == qApp) return NewApplicationAccessible();
    if (QAccessibleInterface* box = NewOwnTextBoxAccessible(object)) return box;
    if (QAccessibleInterface* control = Controls() ? Controls()(object) : nullptr) return control;
    if (IsForm(object)) return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibleObjects(TControlAccessibleFactory controls) {
    Controls() = controls;
    QAccessible::installFactory(Factory);
    FilterAccessibilityEvents();
}

void MarkAsForm(QWidget* form) { form->setProperty(kFormProperty, true); }

bool IsForm(const QObject* object) {
    return object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow() &&
           object->property(kFormProperty).toBool();
}

}  // namespace platform
