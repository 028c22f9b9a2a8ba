// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtSpi.h"

#include <QApplication>
#include <QDBusConnection>
#include <QList>
#include <QTimer>

namespace vcl {

namespace {

// How long after an activation the watch looks for the bridge's objects, and how often.
constexpr int kLookInterval = 100;
constexpr int kLooks = 50;

class TStandingWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        looksLeft_ = kLooks;
        // Qt tells its observers before its bridge registers: look once this turn of the event loop is done.
        QTimer::singleShot(0, qApp, [this] { Look(); });
    }

    void Add(std::function<void()> then) {
        thens_.append(then);
        if (!QAccessible::isActive()) return;
        if (!stoodOn_.isEmpty() && stoodOn_ == AccessibilityConnection().baseService())
            QTimer::singleShot(0, qApp, then);  // they stand already: this one alone
        else
            accessibilityActiveChanged(true);
    }

private:
    void Look() {
        QDBusConnection bus = AccessibilityConnection();
        const bool standing = bus.isConnected() && bus.objectRegisteredAt(AccessibleObjectsPath());
        if (standing && bus.baseService() != stoodOn_) {
            stoodOn_ = bus.baseService();
            looksLeft_ = 0;
            for (const std::function<void()>& then : thens_) then();
            return;
        }
        if (standing || --looksLeft_ <= 0) return;
        QTimer::singleShot(kLookInterval, qApp, [this] { Look(); });
    }

    QList<std::function<void()>> thens_;
    QString stoodOn_;  // the connection the objects were last seen standing on
    int looksLeft_ = 0;
};

TStandingWatch& Standing() {
    static TStandingWatch* watch = [] {
        auto* made = new TStandingWatch;
        QAccessible::installActivationObserver(made);
        return made;
    }();
    return *watch;
}

}  // namespace

QDBusConnection AccessibilityConnection() { return QDBusConnection(QStringLiteral("a11y")); }

const QString& AccessibleObjectsPath() {
    static const QString path = QStringLiteral("/org/a11y/atspi/accessible");
    return path;
}

const QString& AccessibleRootPath() {
    static const QString path = AccessibleObjectsPath() + QStringLiteral("/root");
    return path;
}

QString AccessiblePathOf(QAccessible::Id id) {
    return AccessibleObjectsPath() + QLatin1Char('/') + QString::number(id);
}

QAccessibleInterface* AccessibleObjectAt(const QString& path) {
    if (path == AccessibleRootPath()) return QAccessible::queryAccessibleInterface(qApp);
    const qsizetype prefix = AccessibleObjectsPath().size();
    if (!path.startsWith(AccessibleObjectsPath()) || path.size() <= prefix + 1 || path.at(prefix) != QLatin1Char('/'))
        return nullptr;
    bool ok = false;
    const uint id = QStringView(path).mid(prefix + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

void WhenAccessibleObjectsStand(std::function<void()> then) { Standing().Add(std::move(then)); }

}  // namespace vcl
