// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/BusGate.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

namespace vcl {

// Workaround for Qt 6.4.2 (Debian 12). Its AT-SPI bridge takes a client's numbers at their word in three
// requests, before the accessible object is asked:
//  - Text.GetRangeExtents unites the rectangle of every offset up to the client's end offset, one call
//    per offset: an end offset of 2^31 holds the event loop, the time limit and the window's painting
//    with it, for minutes;
//  - EditableText.InsertText sizes the inserted text to the client's length first: 2^31 makes 4 GiB;
//  - Text.GetBoundedRanges builds an answer of a type the bridge never registered, and sends nothing:
//    the client waits for its time-out.
// The gate takes the bridge's place on the bus and answers those with an error at once. On a newer Qt,
// see whether the out-of-range text requests of the real-window tests pass without it.
QString RefusalOfBusRequest(const QDBusMessage& message, const std::function<int()>& characterCount) {
    const QString interface = message.interface();
    const QString member = message.member();
    if (interface == QLatin1String("org.a11y.atspi.Text")) {
        if (member == QLatin1String("GetBoundedRanges")) return QStringLiteral("bounded ranges are not offered");
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("GetRangeExtents") && arguments.size() >= 2) {
            const qint64 start = arguments.at(0).toInt();
            const qint64 end = arguments.at(1).toInt();
            // -1 stands for the end of the text; a range ending past it is not one of the text's.
            if (end != -1 && end > start && (start < 0 || end > qMax(characterCount(), 0)))
                return QStringLiteral("the range lies outside the text");
        }
    } else if (interface == QLatin1String("org.a11y.atspi.EditableText")) {
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("InsertText") && arguments.size() >= 3) {
            const qint64 length = arguments.at(2).toInt();
            if (length < 0 || length > arguments.at(1).toString().size())
                return QStringLiteral("the length is not the inserted text's");
        }
    }
    return {};
}

namespace {

const QString& AccessiblePath() {
    static const QString path = QStringLiteral("/org/a11y/atspi/accessible");
    return path;
}

// The text length of the accessible object a path of the bridge names (…/accessible/<id>); -1 when it
// has none.
int CharacterCountAt(const QString& path) {
    bool ok = false;
    const uint id = path.section(QLatin1Char('/'), -1).toUInt(&ok);
    QAccessibleInterface* object = ok ? QAccessible::accessibleInterface(id) : nullptr;
    QAccessibleTextInterface* text = object && object->isValid() ? object->textInterface() : nullptr;
    return text ? text->characterCount() : -1;
}

class TBusGate : public QDBusVirtualObject {
public:
    TBusGate(QDBusVirtualObject* bridge, QObject* parent) : QDBusVirtualObject(parent), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (!bridge_) return false;
        const QString refusal = RefusalOfBusRequest(message, [&message] { return CharacterCountAt(message.path()); });
        if (refusal.isEmpty()) return bridge_->handleMessage(message, connection);
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, refusal));
        return true;
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

// The bridge's connection to the accessibility bus, by the name Qt 6.4 gives it.
QDBusConnection AccessibilityBus() { return QDBusConnection(QStringLiteral("a11y")); }

void PutGateInFrontOfBridge() {
    QDBusConnection bus = AccessibilityBus();
    if (!bus.isConnected()) return;
    QObject* registered = bus.objectRegisteredAt(AccessiblePath());
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || dynamic_cast<TBusGate*>(bridge)) return;  // not (yet) there, or the gate stands already
    auto* gate = new TBusGate(bridge, bridge);
    bus.unregisterObject(AccessiblePath(), QDBusConnection::UnregisterTree);
    if (!bus.registerVirtualObject(AccessiblePath(), gate, QDBusConnection::SubPath)) {
        // Should the gate not take the place, the bridge gets it back: better unguarded than unheard.
        delete gate;
        bus.registerVirtualObject(AccessiblePath(), bridge, QDBusConnection::SubPath);
    }
}

class TActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // Qt tells its observers before its bridge registers on the bus: the gate follows once this turn
        // of the event loop is done.
        if (active) QTimer::singleShot(0, qApp, &PutGateInFrontOfBridge);
    }
};

}  // namespace

void GuardAccessibilityBus() {
    static TActivationWatch watch;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
    if (QAccessible::isActive()) QTimer::singleShot(0, qApp, &PutGateInFrontOfBridge);
}

}  // namespace vcl
