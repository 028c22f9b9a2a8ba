// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtSpi.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <dlfcn.h>

#include <atomic>

namespace platform {
namespace {
// An AT-SPI object reference, (so): the application's bus name and an object's path.
struct TObjectReference {
    QString name;
    QDBusObjectPath path;
};
QDBusArgument& operator<<(QDBusArgument& argument, const TObjectReference& reference) {
    argument.beginStructure();
    argument << reference.name << reference.path;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, TObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.name >> reference.path;
    argument.endStructure();
    return argument;
}
}  // namespace
}  // namespace platform
Q_DECLARE_METATYPE(platform::TObjectReference)

// Qt's hooks for tools that follow QObjects (GammaRay's): an array of addresses, versioned by its first.
extern quintptr qtHookData[];

namespace platform {

namespace {

// How long after an activation the watch looks for the bridge's objects, and how often.
constexpr int kLookInterval = 100;
constexpr int kLooks = 50;

// The connection's watch. Qt's bridge joins the accessibility bus once, through an object of its own
// (DBusConnection in Qt 6.4, QAtSpiDBusConnection from 6.8) that makes the connection in its slot
// connectA11yBus(address), and registers its objects there once; it never joins again. A lost connection
// (closed by a message over the bound, the bus restarted, a new bus launcher) or a stalled one (Qt's
// D-Bus thread stops reading for good once the messages it holds pass 63 MB) left the program unheard.
// The watch finds that object as Qt makes it (the QObject hooks), asks the bus daemon every few seconds
// whether the connection answers, and when it does not, has the object join the bus anew and registers
// the bridge's objects there again, as the bridge did.

// The longest message the program takes on the accessibility bus: a request is a few hundred bytes, the
// longest an insertion of the text box's limit. Longer, libdbus ends the connection as its header comes
// in (before the body is read), and the watch joins again; unbounded, 63 MB stalled it for good.
constexpr long kLongestMessage = 8L << 20;
constexpr int kCheckInterval = 2000;
constexpr int kAnswerTime = 1000;

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kDBus = QStringLiteral("org.freedesktop.DBus");

void LookAgain();

enum THookIndex { kHookDataVersion = 0, kHookDataSize = 1, kAddQObject = 3, kRemoveQObject = 4 };

// The objects made on the main thread while the bridge is made. Qt's D-Bus thread makes and ends objects
// of its own meanwhile, and may end some of the main thread's: the hooks are called there too.
std::atomic<bool> noting = false;
thread_local bool notingHere = false;
QMutex madeLock;
QSet<QObject*>& Made() {
    static QSet<QObject*> made;
    return made;
}
void NoteMade(QObject* object) {
    if (!noting || !notingHere) return;
    QMutexLocker locked(&madeLock);
    Made().insert(object);
}
void NoteGone(QObject* object) {
    if (!noting) return;
    QMutexLocker locked(&madeLock);
    Made().remove(object);
}

// The bridge's own connection object, made as Qt first asks for its accessibility: null where the bridge
// was made before, or Qt's hooks or the slot are not what they were.
QObject* MakeBridgeNoted() {
    if (qtHookData[kHookDataVersion] < 1 || qtHookData[kHookDataSize] <= kRemoveQObject) return nullptr;
    if (qtHookData[kAddQObject] || qtHookData[kRemoveQObject]) return nullptr;  // a tool follows them already
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&NoteMade);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&NoteGone);
    notingHere = true;
    noting = true;
    QAccessible::isActive();  // Qt makes its bridge at the first question
    notingHere = false;
    QObject* found = nullptr;
    {
        // Looked at while every end of an object waits: none of them goes meanwhile.
        QMutexLocker locked(&madeLock);
        for (QObject* object : std::as_const(Made()))
            if (object->metaObject()->indexOfSlot("connectA11yBus(QString)") >= 0) found = object;
        Made().clear();
        noting = false;
    }
    qtHookData[kAddQObject] = 0;
    qtHookData[kRemoveQObject] = 0;
    return found;
}

void LimitMessages(const QDBusConnection& bus) {
    using TSetMaxMessageSize = void (*)(void*, long);
    static const auto setMaximum =
        reinterpret_cast<TSetMaxMessageSize>(dlsym(RTLD_DEFAULT, "dbus_connection_set_max_message_size"));
    if (setMaximum && bus.internalPointer()) setMaximum(bus.internalPointer(), kLongestMessage);
}

class TConnectionWatch : public QObject {
public:
    explicit TConnectionWatch(QObject* joiner) : joiner_(joiner) {
        check_.setInterval(kCheckInterval);
        connect(&check_, &QTimer::timeout, this, &TConnectionWatch::Check);
    }

    // The bridge's objects stand on the connection: what stands there is what a new one gets.
    void Stood() {
        QDBusConnection bus = AccessibilityConnection();
        LimitMessages(bus);
        objects_ = bus.objectRegisteredAt(AccessibleObjectsPath());
        QObject* bridge = objects_;
        while (bridge && bridge->parent()) bridge = bridge->parent();
        bridge_ = bridge;
        if (!launcher_) {
            // A new bus launcher is a new bus: the program joins it.
            launcher_ = new QDBusServiceWatcher(kBusService, QDBusConnection::sessionBus(),
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(launcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                    [this](const QString&, const QString&, const QString& owner) {
                        if (!owner.isEmpty()) Rejoin();
                    });
        }
        check_.start();
    }

private:
    void Check() {
        if (!QAccessible::isActive() || asking_) return;
        QDBusConnection bus = AccessibilityConnection();
        if (!bus.isConnected()) return Rejoin();
        asking_ = true;
        const QDBusMessage ping =
            QDBusMessage::createMethodCall(kDBus, QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ping, kAnswerTime), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
            asking_ = false;
            answered->deleteLater();
            if (answered->isError()) Rejoin();
        });
    }

    // Qt's own object joins the bus again (at the address the launcher gives now), and the bridge's
    // objects are registered there as the bridge registered them, the application embedded in the
    // registry's desktop once more.
    void Rejoin() {
        if (!joiner_ || !objects_ || joining_) return;
        joining_ = true;
        QDBusConnection::disconnectFromBus(AccessibilityConnection().name());
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetAddress"));
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask, kAnswerTime), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            joining_ = false;
            const QDBusMessage reply = answered->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("s") && joiner_ &&
                objects_)
                Join(reply.arguments().at(0).toString());
        });
    }

    void Join(const QString& address) {
        QMetaObject::invokeMethod(joiner_, "connectA11yBus", Qt::DirectConnection, Q_ARG(QString, address));
        QDBusConnection bus = AccessibilityConnection();
        if (!bus.isConnected()) return;  // the next check tries again
        LimitMessages(bus);
        if (bridge_) {
            // The device event controller is the bridge's adaptor; the cache, a child with one of its own.
            bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), bridge_,
                               QDBusConnection::ExportAdaptors);
            for (QObject* child : bridge_->children())
                if (child->metaObject()->className() == QByteArrayLiteral("QSpiDBusCache"))
                    bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), child, QDBusConnection::ExportAdaptors);
        }
        if (auto* objects = qobject_cast<QDBusVirtualObject*>(objects_.data()))
            bus.registerVirtualObject(AccessibleObjectsPath(), objects, QDBusConnection::SubPath);
        QDBusMessage embed =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), AccessibleRootPath(),
                                           QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
        qDBusRegisterMetaType<TObjectReference>();
        embed << QVariant::fromValue(TObjectReference{bus.baseService(), QDBusObjectPath(AccessibleRootPath())});
        // The registry's answer (its desktop) changes nothing here: a late one or none is dropped.
        bus.asyncCall(embed, kAnswerTime);
        LookAgain();
    }

    QPointer<QObject> joiner_;   // Qt's object that makes the bridge's connection
    QPointer<QObject> objects_;  // what stands at the accessible objects' path (the gate or the bridge)
    QPointer<QObject> bridge_;   // the bridge itself, whose adaptors serve the other paths
    QPointer<QDBusServiceWatcher> launcher_;
    QTimer check_;
    bool asking_ = false;
    bool joining_ = false;
};

TConnectionWatch* ConnectionWatch() {
    static TConnectionWatch* watch = [] {
        QObject* joiner = MakeBridgeNoted();
        return joiner ? new TConnectionWatch(joiner) : nullptr;
    }();
    return watch;
}

class TStandingWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        // Qt tells its observers before its bridge registers: look once this turn of the event loop is done.
        QTimer::singleShot(0, qApp, [this] { Look(thens_, kLooks, true); });
    }

    void Add(std::function<void()> then) {
        thens_.append(then);
        if (QAccessible::isActive()) QTimer::singleShot(0, qApp, [this, then] { Look({then}, kLooks, false); });
    }

private:
    // Runs waiting once the objects stand, looking again while looks are left. Every one of them runs
    // (all) once per connection the objects stand on; one added later runs once they stand.
    void Look(const QList<std::function<void()>>& waiting, int looksLeft, bool all) {
        QDBusConnection bus = AccessibilityConnection();
        if (bus.isConnected() && bus.objectRegisteredAt(AccessibleObjectsPath())) {
            if (all && bus.baseService() == stoodOn_) return;
            if (all) stoodOn_ = bus.baseService();
            for (const std::function<void()>& then : waiting) then();
            if (TConnectionWatch* watch = all ? ConnectionWatch() : nullptr) watch->Stood();
            return;
        }
        if (looksLeft > 1) QTimer::singleShot(kLookInterval, qApp, [=, this] { Look(waiting, looksLeft - 1, all); });
    }

    QList<std::function<void()>> thens_;
    QString stoodOn_;  // the connection the objects were last seen standing on
};

TStandingWatch& Standing() {
    static TStandingWatch* watch = [] {
        ConnectionWatch();  // before anything asks Qt of its accessibility
        auto* made = new TStandingWatch;
        QAccessible::installActivationObserver(made);
        return made;
    }();
    return *watch;
}

void LookAgain() {
    QTimer::singleShot(0, qApp, [] { Standing().accessibilityActiveChanged(true); });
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

}  // namespace platform
