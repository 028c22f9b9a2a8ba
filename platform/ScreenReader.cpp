// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenReader.h"

#ifdef KOMPTEST_HAVE_ATSPI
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

namespace vcl {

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

// Asks the buses and follows their signals. Every question is asynchronous: an absent or slow service
// never holds the program.
class TReaderWatch : public QObject {
    Q_OBJECT

public:
    void FollowStatus() {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (followingStatus_ || !session.isConnected()) return;
        followingStatus_ = true;
        session.connect(kBusService, kBusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(StatusChanged(QString, QVariantMap, QStringList)));
        QDBusMessage get = QDBusMessage::createMethodCall(kBusService, kBusPath, kProperties, QStringLiteral("Get"));
        get << kStatus << kScreenReaderEnabled;
        Watch(session.asyncCall(get), [](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                Signs().screenReaderEnabled = reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
        });
    }

    // The accessibility bus is Qt's bridge's connection, there once accessibility is active.
    void FollowKeystrokeListeners() {
        QDBusConnection bus(QStringLiteral("a11y"));
        if (followingKeys_ || !bus.isConnected()) return;
        followingKeys_ = true;
        const QString listener = QStringLiteral("org.a11y.atspi.DeviceEventListener");
        for (const char* signal : {"KeystrokeListenerRegistered", "KeystrokeListenerDeregistered"})
            bus.connect(QString(), kControllerPath, listener, QString::fromLatin1(signal), this,
                        SLOT(KeystrokeListenersChanged()));
        KeystrokeListenersChanged();
    }

public slots:
    void StatusChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kStatus && changed.contains(kScreenReaderEnabled))
            Signs().screenReaderEnabled = changed.value(kScreenReaderEnabled).toBool();
    }

    // A signal says which listener came or went; the registry's own list says how many are left. Orca
    // registers one for each of 256 combinations of modifiers: while one question is on its way, the
    // signals after it make one more, not one each.
    void KeystrokeListenersChanged() {
        QDBusConnection bus(QStringLiteral("a11y"));
        if (!bus.isConnected()) {
            Signs().keystrokeListeners = 0;
            return;
        }
        if (asking_) {
            askAgain_ = true;
            return;
        }
        asking_ = true;
        const QDBusMessage ask = QDBusMessage::createMethodCall(kRegistry, kControllerPath,
                                                                QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                                                QStringLiteral("GetKeystrokeListeners"));
        Watch(bus.asyncCall(ask), [this](const QDBusMessage& reply) {
            Signs().keystrokeListeners = CountKeystrokeListeners(reply);
            asking_ = false;
            if (askAgain_) {
                askAgain_ = false;
                KeystrokeListenersChanged();
            }
        });
    }

private:
    template <class Answer>
    void Watch(const QDBusPendingCall& call, Answer answer) {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [answer](QDBusPendingCallWatcher* finished) {
            answer(finished->reply());
            finished->deleteLater();
        });
    }

    bool followingStatus_ = false;
    bool followingKeys_ = false;
    bool asking_ = false;
    bool askAgain_ = false;
};

TReaderWatch& Watch() {
    static auto* watch = new TReaderWatch;
    return *watch;
}

// A screen reader is a client of the accessibility bus: nothing is asked before Qt's accessibility is
// active, so that a program no client listens to makes no connection for it.
void Follow() {
    Watch().FollowStatus();
    Watch().FollowKeystrokeListeners();
}

class TActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // Qt tells its observers before its bridge has made its connection: the watch follows once this
        // turn of the event loop is done.
        if (active) QTimer::singleShot(0, &Watch(), &Follow);
    }
};

}  // namespace

void WatchForScreenReaders() {
    static TActivationWatch activation;
    QAccessible::installActivationObserver(&activation);  // Qt keeps one of each observer
    if (QAccessible::isActive()) QTimer::singleShot(0, &Watch(), &Follow);
}

#else

void WatchForScreenReaders() {}

#endif

}  // namespace vcl

#ifdef KOMPTEST_HAVE_ATSPI
#include "ScreenReader.moc"
#endif
