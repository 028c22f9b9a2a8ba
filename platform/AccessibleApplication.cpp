// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AccessibleApplication.h"

#include <QAccessibleObject>
#include <QGuiApplication>

#include <algorithm>

namespace platform {

namespace {

// A name a screen reader can file its settings for the application under: Orca 51 makes a settings path
// of it with every character but a Latin letter, a digit and '-' taken out, and a name that leaves
// nothing there (a Russian title) makes it drop every event of the program.
bool UsableAsApplicationName(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

// The application is named by its program name (the window's title is what a reader says of the
// window); failing that by its desktop entry's name, which is Latin by rule.
class TApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            for (const QString& name : {QCoreApplication::applicationName(), QGuiApplication::desktopFileName()})
                if (UsableAsApplicationName(name)) return name;
            return QStringLiteral("application");
        }
        return QAccessibleApplication::text(t);
    }
};

}  // namespace

QAccessibleInterface* NewApplicationAccessible() { return new TApplicationAccessible; }

}  // namespace platform
