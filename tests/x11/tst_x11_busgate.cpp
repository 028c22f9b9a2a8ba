// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gate on a real accessibility bus (x11-session.sh --a11y): should it fail to take the bridge's place,
// the bridge keeps answering; once it stands, requests reach the bridge through it.

#include "platform/BusGate.h"
#include "vcl/Forms.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>
#include <QWidget>

using namespace vcl;

namespace {

const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
int refusedRegistrations = 0;

// A request to the program's own root through its own connection, as a client's would be answered.
QDBusMessage Ask(const char* member, const QList<QVariant>& arguments = {}) {
    QDBusConnection bus(QStringLiteral("a11y"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        bus.baseService(), kRoot, QStringLiteral("org.a11y.atspi.Accessible"), QLatin1String(member));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

}  // namespace

class TestX11BusGate : public QObject {
    Q_OBJECT

private slots:
    void bridgeKeepsItsPlaceWhenTheGateCannotTakeIt();
    void gateStandsInFrontOfTheBridge();
};

void TestX11BusGate::bridgeKeepsItsPlaceWhenTheGateCannotTakeIt() {
    QWidget window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(refusedRegistrations > 0, 10000);
    QVERIFY(!AccessibilityBusGuarded());
    QVERIFY(QDBusConnection(QStringLiteral("a11y")).objectRegisteredAt(QStringLiteral("/org/a11y/atspi/accessible")));
    const QDBusMessage answer = Ask("GetRole");
    QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
}

void TestX11BusGate::gateStandsInFrontOfTheBridge() {
    SetGateRegistrationForTest({});
    GuardAccessibilityBus();
    QTRY_VERIFY_WITH_TIMEOUT(AccessibilityBusGuarded(), 10000);
    QCOMPARE(Ask("GetRole").type(), QDBusMessage::ReplyMessage);
    // The gate answers what the bridge would crash on.
    const QDBusMessage refused = Ask("GetChildAtIndex");
    QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
}

int main(int argc, char* argv[]) {
    // The first registration fails, as it would if the bus refused the gate's path.
    SetGateRegistrationForTest([](QDBusConnection&, const QString&, QDBusVirtualObject*) {
        ++refusedRegistrations;
        return false;
    });
    TApplication application(argc, argv);
    // Qt turns its bridge on once the desktop says assistive technology is in use.
    QDBusMessage enable =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
           << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage enabled = QDBusConnection::sessionBus().call(enable, QDBus::Block, 10000);
    if (enabled.type() != QDBusMessage::ReplyMessage)
        qFatal("accessibility not enabled: %s", qPrintable(enabled.errorMessage()));
    TestX11BusGate tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_x11_busgate.moc"
