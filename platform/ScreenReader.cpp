// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenReader.h"

#ifdef KOMPTEST_HAVE_ATSPI
#include "platform/AtSpi.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#endif

namespace platform {

namespace {

// What the session last told.
struct TReaderSigns {
    bool screenReaderEnabled = false;
    int keystrokeListeners = 0;
};

TReaderSigns& Signs() {
    static TReaderSigns signs;
    return signs;
}

}  // namespace

bool ScreenReaderRuns() { return Signs().screenReaderEnabled || Signs().keystrokeListeners > 0; }

#ifdef KOMPTEST_HAVE_ATSPI

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kScreenReaderEnabled = QStringLiteral("ScreenReaderEnabled");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kControllerPath = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");

// The keystroke listeners in a reply of GetKeystrokeListeners, a(souua(iisi)u(bbb)).
int CountKeystrokeListeners(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a(souua(iisi)u(bbb))"))
        return 0;
    const QDBusArgument listeners = reply.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    listeners.beginArray();
    while (!listeners.atEnd()) {
        QString bus;
        QDBusObjectPath path;
        uint type = 0;
        uint mask = 0;
        listeners.beginStructure();
        listeners >> bus >> path >> type >> mask;
        listeners.beginArray();
        while (!listeners.atEnd()) {
            int code = 0;
            int symbol = 0;
            QString string;
            int kind = 0;
            listeners.beginStructure();
            listeners >> code >> symbol >> string >> kind;
            listeners.endStructure();
        }
        listeners.endArray();
        uint eventTypes = 0;
        bool synchronous = false;
        bool preemptive = false;
        bool global = false;
        listeners >> eventTypes;
        listeners.beginStructure();
        listeners >> synchronous >> preemptive >> global;
        listeners.endStructure();
        listeners.endStructure();
        ++count;
    }
    listeners.endArray();
    return count;
}

// The longest the watch waits for any answer. A later one is dropped by Qt's D-Bus layer: the signs stay as
// last told, and the next signal asks again.
constexpr int kAnswerTime = 2000;
// The least time between two questions to the registry: a flood of its signals is one question at most
// this often, however many come.
constexpr int kAskSpacing = 250;

const QString kDBus = QStringLiteral("org.freedesktop.DBus");
const QString kListener = QStringLiteral("org.a11y.atspi.DeviceEventListener");
const QStringList kListenerSignals = {QStringLiteral("KeystrokeListenerRegistered"),
                                      QStringLiteral("KeystrokeListenerDeregistered")};

// Asks the buses and follows their signals. Every question is asynchronous, with a time-out of its own: an
// absent or slow service never holds the program. The registry's signals are taken from the registry
// alone (the unique name that owns its well-known one, followed as it changes): from anyone else the bus
// does not deliver them, and Qt drops one sent to the program directly.
class TReaderWatch : public QObject {
    Q_OBJECT

public:
    TReaderWatch() {
        spacing_.setSingleShot(true);
        spacing_.setInterval(kAskSpacing);
        connect(&spacing_, &QTimer::timeout, this, [this] {
            if (!askAgain_) return;
            askAgain_ = false;
            KeystrokeListenersChanged();
        });
    }

    void FollowStatus() {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (followingStatus_ || !session.isConnected()) return;
        followingStatus_ = true;
        session.connect(kBusService, kBusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(StatusChanged(QString, QVariantMap, QStringList)));
        QDBusMessage get = QDBusMessage::createMethodCall(kBusService, kBusPath, kProperties, QStringLiteral("Get"));
        get << kStatus << kScreenReaderEnabled;
        Watch(session.asyncCall(get, kAnswerTime), [](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                Signs().screenReaderEnabled = reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
        });
    }

    // The accessibility bus is Qt's bridge's connection, there once its objects stand. A new connection
    // (the bus restarted, the program joined it again) is followed anew.
    void FollowRegistry() {
        QDBusConnection bus = AccessibilityConnection();
        if (!bus.isConnected() || bus.baseService() == followedOn_) return;
        followedOn_ = bus.baseService();
        registry_.clear();
        bus.connect(kDBus, QStringLiteral("/org/freedesktop/DBus"), kDBus, QStringLiteral("NameOwnerChanged"),
                    {kRegistry}, QString(), this, SLOT(RegistryOwnerChanged(QString, QString, QString)));
        QDBusMessage owner = QDBusMessage::createMethodCall(kDBus, QStringLiteral("/org/freedesktop/DBus"), kDBus,
                                                            QStringLiteral("GetNameOwner"));
        owner << kRegistry;
        Watch(bus.asyncCall(owner, kAnswerTime), [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("s"))
                FollowListenersOf(reply.arguments().at(0).toString());
        });
    }

public slots:
    void StatusChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kStatus && changed.contains(kScreenReaderEnabled))
            Signs().screenReaderEnabled = changed.value(kScreenReaderEnabled).toBool();
    }

    void RegistryOwnerChanged(const QString& name, const QString&, const QString& owner) {
        if (name == kRegistry) FollowListenersOf(owner);
    }

    // A signal says which listener came or went; the registry's own list says how many are left. The
    // registry of at-spi2-core 2.62 may tell before its list has the listener: the list is asked once more
    // after the spacing.
    void ListenerSignalled() {
        confirm_ = true;
        KeystrokeListenersChanged();
    }

    // Orca 43 registers one listener for each of 256 combinations of modifiers: while one question is on
    // its way, or less than the spacing after the last, the signals make one question more, not one each.
    void KeystrokeListenersChanged() {
        QDBusConnection bus = AccessibilityConnection();
        if (!bus.isConnected() || registry_.isEmpty()) {
            Signs().keystrokeListeners = 0;
            return;
        }
        if (asking_ || spacing_.isActive()) {
            askAgain_ = true;
            return;
        }
        asking_ = true;
        const QDBusMessage ask = QDBusMessage::createMethodCall(registry_, kControllerPath,
                                                                QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                                                QStringLiteral("GetKeystrokeListeners"));
        Watch(bus.asyncCall(ask, kAnswerTime), [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) Signs().keystrokeListeners = CountKeystrokeListeners(reply);
            asking_ = false;
            if (confirm_) askAgain_ = true;
            confirm_ = false;
            spacing_.start();
        });
    }

private:
    // Takes the listeners' signals from owner alone (none where the registry is gone).
    void FollowListenersOf(const QString& owner) {
        if (owner == registry_) return;
        QDBusConnection bus = AccessibilityConnection();
        for (const QString& signal : kListenerSignals) {
            if (!registry_.isEmpty())
                bus.disconnect(registry_, kControllerPath, kListener, signal, this, SLOT(ListenerSignalled()));
            if (!owner.isEmpty())
                bus.connect(owner, kControllerPath, kListener, signal, this, SLOT(ListenerSignalled()));
        }
        registry_ = owner;
        KeystrokeListenersChanged();
    }

    template <class Answer>
    void Watch(const QDBusPendingCall& call, Answer answer) {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [answer](QDBusPendingCallWatcher* finished) {
            answer(finished->reply());
            finished->deleteLater();
        });
    }

    bool followingStatus_ = false;
    QString followedOn_;  // the connection the registry is followed on
    QString registry_;    // the registry's unique name: the one sender of its signals
    bool asking_ = false;
    bool askAgain_ = false;
    bool confirm_ = false;  // a signal came since the last question was asked
    QTimer spacing_;
};

TReaderWatch& Watch() {
    static auto* watch = new TReaderWatch;
    return *watch;
}

// A screen reader is a client of the accessibility bus: nothing is asked before Qt's bridge stands on it,
// so that a program no client listens to makes no connection for it.
void Follow() {
    Watch().FollowStatus();
    Watch().FollowRegistry();
}

}  // namespace

void WatchForScreenReaders() {
    static const bool watched = (WhenAccessibleObjectsStand(&Follow), true);
    Q_UNUSED(watched)
}

#else

void WatchForScreenReaders() {}

#endif

}  // namespace platform

#ifdef KOMPTEST_HAVE_ATSPI
#include "ScreenReader.moc"
#endif
