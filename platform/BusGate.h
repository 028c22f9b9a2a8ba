// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A gate in front of Qt's accessibility bridge on the AT-SPI bus: every request is checked whole, against
// what the bridge says the object offers and against the object's own ranges, before the bridge sees it.

#include <QDBusError>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QAccessibleInterface;
class QDBusConnection;
class QDBusMessage;
class QDBusVirtualObject;

namespace platform {

// Once accessibility is on, every message for the program's accessible objects passes the gate first:
// a request the object does not offer, of the wrong shape or with a number out of the object's ranges
// gets an error answer at once, and every other goes on to Qt's bridge as before. Does nothing where no
// AT-SPI bus is used. Should the gate not take the bridge's place, the bridge keeps it.
void GuardAccessibilityBus();

// What the bridge's introspection says of one object: for each interface, its methods with the names
// and types of their input arguments, and its properties with their types and whether they may be set.
struct TBusArgument {
    QString name;
    QString type;
};
struct TBusMethod {
    QList<TBusArgument> inputs;
    QString Signature() const;
    // Whether a call of this signature is one of this method, without building the method's own.
    bool Takes(QStringView signature) const;
};
struct TBusProperty {
    QString type;
    bool writable = false;
};
struct TBusInterface {
    QHash<QString, TBusMethod> methods;
    QHash<QString, TBusProperty> properties;
};
using TBusDescription = QHash<QString, TBusInterface>;

// The description in the bridge's introspection XML (the interfaces of one object, as the bridge's
// introspect() gives them), with the standard Introspectable and Properties interfaces every object
// answers. Empty for an empty text: no such object.
TBusDescription DescribedObject(const QString& introspection);

// Why the gate answers message with an error itself; no error (isValid() false) when it goes on.
// object is the accessible object the message is for (null: none), described as the bridge describes it.
QDBusError RefusalOfBusRequest(const QDBusMessage& message, const TBusDescription& description,
                               QAccessibleInterface* object);

// Replaces the gate's registration on the bus, for a test that makes it fail: given the bus, the path
// and the gate, it returns whether the gate took the path. An empty function restores the real one.
using TGateRegistration = std::function<bool(QDBusConnection&, const QString&, QDBusVirtualObject*)>;
void SetGateRegistrationForTest(TGateRegistration registration);

// Whether the gate stands in front of the bridge on the accessibility bus now.
bool AccessibilityBusGuarded();

}  // namespace platform
