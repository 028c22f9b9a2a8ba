// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gate on a real accessibility bus (x11-session.sh --a11y): should it fail to take the bridge's place,
// the bridge keeps answering; once it stands, requests reach the bridge through it.

#include "platform/AtSpi.h"
#include "platform/BusGate.h"
#include "vcl/Forms.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>
#include <QWidget>

using namespace vcl;

namespace {

const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
int refusedRegistrations = 0;

// The properties AT-SPI's Accessible interface defines (at-spi2-core's xml/Accessible.xml), declared by
// Qt's bridge or not: readers ask for each.
const QStringList kAccessibleProperties = {
    QStringLiteral("Name"),   QStringLiteral("Description"),  QStringLiteral("Parent"),  QStringLiteral("ChildCount"),
    QStringLiteral("Locale"), QStringLiteral("AccessibleId"), QStringLiteral("HelpText")};
// What the bridge answered for each, asked with no gate in front of it.
QHash<QString, QDBusMessage> bridgeAnswers;

// A request to an object of the program through its own connection, as a client's would be answered.
QDBusMessage AskAt(const QString& path, const QString& interface, const char* member,
                   const QList<QVariant>& arguments = {}) {
    QDBusConnection bus = platform::AccessibilityConnection();
    QDBusMessage call = QDBusMessage::createMethodCall(bus.baseService(), path, interface, QLatin1String(member));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

QDBusMessage Ask(const char* member, const QList<QVariant>& arguments = {}) {
    return AskAt(kRoot, kAccessible, member, arguments);
}

QDBusMessage Property(const QString& path, const QString& name) {
    return AskAt(path, kProperties, "Get", {kAccessible, name});
}

QString Shown(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage)
        return answer.errorName() + QLatin1Char(' ') + answer.errorMessage();
    QStringList values;
    for (const QVariant& value : answer.arguments()) {
        const QVariant inner = value.value<QDBusVariant>().variant();
        values << (inner.canConvert<QDBusArgument>() ? QStringLiteral("(struct)") : inner.toString());
    }
    return values.join(QLatin1Char(','));
}

}  // namespace

class TestX11BusGate : public QObject {
    Q_OBJECT

private slots:
    void bridgeKeepsItsPlaceWhenTheGateCannotTakeIt();
    void gateStandsInFrontOfTheBridge();
    void propertiesTheBridgeAnswersPassTheGate_data();
    void propertiesTheBridgeAnswersPassTheGate();
    void allPropertiesComeWithTheirValues();
    void objectsThatStandLaterAreWaitedFor();
};

void TestX11BusGate::bridgeKeepsItsPlaceWhenTheGateCannotTakeIt() {
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(refusedRegistrations > 0, 10000);
    QVERIFY(!platform::AccessibilityBusGuarded());
    QVERIFY(platform::AccessibilityConnection().objectRegisteredAt(platform::AccessibleObjectsPath()));
    const QDBusMessage answer = Ask("GetRole");
    QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    for (const QString& name : kAccessibleProperties) bridgeAnswers.insert(name, Property(kRoot, name));
}

void TestX11BusGate::gateStandsInFrontOfTheBridge() {
    platform::SetGateRegistrationForTest({});
    platform::GuardAccessibilityBus();
    QTRY_VERIFY_WITH_TIMEOUT(platform::AccessibilityBusGuarded(), 10000);
    QCOMPARE(Ask("GetRole").type(), QDBusMessage::ReplyMessage);
    // The gate answers what the bridge would crash on.
    const QDBusMessage refused = Ask("GetChildAtIndex");
    QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
}

void TestX11BusGate::propertiesTheBridgeAnswersPassTheGate_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : kAccessibleProperties) QTest::addRow("%s", qPrintable(name)) << name;
}

// A property the bridge answers with a value is answered so through the gate, declared or not (Qt 6.11
// answers Locale and AccessibleId undeclared; Orca 51 asks every object for both).
void TestX11BusGate::propertiesTheBridgeAnswersPassTheGate() {
    QFETCH(QString, name);
    QVERIFY(platform::AccessibilityBusGuarded());
    const QDBusMessage bridge = bridgeAnswers.value(name);
    const QDBusMessage gated = Property(kRoot, name);
    qInfo("%s: the bridge %s; through the gate %s", qPrintable(name), qPrintable(Shown(bridge)),
          qPrintable(Shown(gated)));
    if (bridge.type() == QDBusMessage::ReplyMessage) QCOMPARE(Shown(gated), Shown(bridge));
}

// GetAll answers every property the interface declares, each with the value Get gives (Qt's bridge itself
// crashes on GetAll; an empty map would pass for an answer).
void TestX11BusGate::allPropertiesComeWithTheirValues() {
    const QDBusMessage all = AskAt(kRoot, kProperties, "GetAll", {kAccessible});
    QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
    const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
    QVERIFY2(values.contains(QStringLiteral("Name")) && values.contains(QStringLiteral("ChildCount")),
             qPrintable(QStringList(values.keys()).join(QLatin1Char(' '))));
    for (const QString& name : {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("ChildCount")})
        QCOMPARE(values.value(name).toString(), Shown(Property(kRoot, name)));
    QVERIFY(values.value(QStringLiteral("ChildCount")).toInt() > 0);
}

int stoodCount = 0;

// The bridge may register its objects a while after Qt tells that accessibility is on: what waits for
// them runs once they stand, not before, and not never.
void TestX11BusGate::objectsThatStandLaterAreWaitedFor() {
    QDBusConnection bus = platform::AccessibilityConnection();
    auto* objects = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(platform::AccessibleObjectsPath()));
    QVERIFY(objects);
    bus.unregisterObject(platform::AccessibleObjectsPath(), QDBusConnection::UnregisterTree);
    platform::WhenAccessibleObjectsStand([] { ++stoodCount; });
    QTest::qWait(500);
    QCOMPARE(stoodCount, 0);
    QVERIFY(bus.registerVirtualObject(platform::AccessibleObjectsPath(), objects, QDBusConnection::SubPath));
    QTRY_COMPARE_WITH_TIMEOUT(stoodCount, 1, 2000);
    QCOMPARE(Ask("GetRole").type(), QDBusMessage::ReplyMessage);
}

int main(int argc, char* argv[]) {
    // The first registration fails, as it would if the bus refused the gate's path.
    platform::SetGateRegistrationForTest([](QDBusConnection&, const QString&, QDBusVirtualObject*) {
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
    // One window for the whole run, so that what the bridge answers first is what the gate answers later.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Окно"));
    window.show();
    TestX11BusGate tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_x11_busgate.moc"
