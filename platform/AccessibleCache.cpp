// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AccessibleCache.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace platform {

namespace {

// How many connections a widget's destroyed signal has (QObject tells its own class alone).
struct Receivers : QObject {
    static int OfDestroyed(const QObject* object) {
        constexpr auto receivers = &Receivers::receivers;
        return (object->*receivers)(SIGNAL(destroyed(QObject*)));
    }
};
int DestroyedReceivers(const QObject* object) { return Receivers::OfDestroyed(object); }

// The accessible object of a plain object, which shows nothing.
class TProbeAccessible : public QAccessibleObject {
public:
    explicit TProbeAccessible(QObject* object) : QAccessibleObject(object) {}
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};

}  // namespace

bool CacheLeavesConnections() {
    // An object of no window, whose end tells assistive technology nothing: registered, deleted and
    // registered again.
    static const bool leaves = [] {
        QObject probe;
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(new TProbeAccessible(&probe)));
        QAccessible::registerAccessibleInterface(new TProbeAccessible(&probe));
        return DestroyedReceivers(&probe) > 1;
    }();
    return leaves;
}

void ForgetAccessibleObject(QWidget* widget) {
    const bool undo = CacheLeavesConnections();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) return;
    // Registered, so the cache's connection is there; with nothing else connected, it is the only one.
    const bool cacheAlone = DestroyedReceivers(widget) == 1;
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    // The new object's registration makes the connection again. Where anyone else listens to the
    // widget's end, the connection stays (one more per display, but nobody else's is cut).
    if (undo && cacheAlone) QObject::disconnect(widget, &QObject::destroyed, nullptr, nullptr);
}

}  // namespace platform
