// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenKeeper.h"

#include <QGuiApplication>
#include <QPointer>

#ifdef KOMPTEST_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#ifdef KOMPTEST_HAVE_XCB
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

namespace vcl {

namespace {

#ifdef KOMPTEST_HAVE_DBUS
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusConnection SessionBus() { return QDBusConnection::sessionBus(); }

void UnInhibit(std::uint32_t cookie) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << static_cast<uint>(cookie);
    SessionBus().send(call);
}
#endif

#ifdef KOMPTEST_HAVE_XCB
// The X server's screen saver extension, spoken through libxcb's generic request call on Qt's own
// connection: its one request the keeper makes needs no library of its own to be loaded at start-up.
xcb_extension_t screenSaverExtension = {"MIT-SCREEN-SAVER", 0};
constexpr std::uint8_t kSuspendOpcode = 5;

// Suspend (1) or resume (0) the screen saver and DPMS timers for this client.
void SendSuspend(xcb_connection_t* connection, std::uint32_t suspend) {
    struct {
        std::uint8_t majorOpcode;
        std::uint8_t minorOpcode;
        std::uint16_t length;
        std::uint32_t suspend;
    } request = {0, 0, 0, suspend};
    static_assert(sizeof(request) == 8);
    static const xcb_protocol_request_t kind = {1, &screenSaverExtension, kSuspendOpcode, 1};
    // xcb_send_request fills in the opcodes and the length, and needs two vectors of its own before ours.
    iovec parts[3] = {{}, {}, {&request, sizeof(request)}};
    xcb_send_request(connection, 0, parts + 2, &kind);
}

xcb_connection_t* XConnection() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}
#endif

}  // namespace

ScreenKeeper::ScreenKeeper(QObject* parent) : QObject(parent) {
#ifdef KOMPTEST_HAVE_XCB
    // Asked now, answered by the time a test starts: the hold itself does not wait for the X server.
    if (xcb_connection_t* connection = XConnection()) xcb_prefetch_extension_data(connection, &screenSaverExtension);
#endif
}

ScreenKeeper::~ScreenKeeper() { Release(); }

void ScreenKeeper::Hold() {
    if (held_) return;
    held_ = true;
    ++hold_;
    SuspendXScreenSaver(true);
#ifdef KOMPTEST_HAVE_DBUS
    // No session bus (a bare kiosk): nothing to ask. An absent or slow service answers late or with an
    // error, and the window goes on meanwhile.
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName() << QStringLiteral("Идёт тестирование");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher outlives the keeper, so that an answer that comes after the window has gone is released.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [keeper = QPointer<ScreenKeeper>(this), hold = hold_](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<uint> reply = *answered;
                         if (reply.isError()) return;
                         if (keeper && keeper->held_ && keeper->hold_ == hold)
                             keeper->cookie_ = reply.value();
                         else
                             UnInhibit(reply.value());
                     });
#endif
}

void ScreenKeeper::Release() {
    if (!held_) return;
    held_ = false;
    SuspendXScreenSaver(false);
#ifdef KOMPTEST_HAVE_DBUS
    if (cookie_) UnInhibit(*cookie_);
#endif
    cookie_.reset();
}

void ScreenKeeper::SuspendXScreenSaver(bool suspend) {
#ifdef KOMPTEST_HAVE_XCB
    // The X server counts suspensions per client and drops them when the client goes, so a program that
    // ends abnormally leaves the screen saver as it found it. The suspension covers the DPMS timers too.
    if (suspend == xSuspended_) return;
    xcb_connection_t* connection = XConnection();
    if (!connection) return;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &screenSaverExtension);
    if (!extension || !extension->present) return;
    SendSuspend(connection, suspend ? 1 : 0);
    xcb_flush(connection);
    xSuspended_ = suspend;
#else
    (void)suspend;
#endif
}

}  // namespace vcl
