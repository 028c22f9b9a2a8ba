// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenKeeper.h"

#include <QGuiApplication>
#include <QPointer>

#include <utility>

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

namespace platform {

namespace {

std::chrono::milliseconds answerTimeout = ScreenKeeper::kAnswerTimeout;

#ifdef KOMPTEST_HAVE_DBUS
// Where each service is asked, and how it is told a cookie is done with.
struct InhibitCall {
    const char* service;
    const char* path;
    const char* interface;
    const char* uninhibit;
};
constexpr std::array<InhibitCall, ScreenKeeper::kServiceCount> kCalls = {{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "UnInhibit"},
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Uninhibit"},
    {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
     "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
}};
// The session manager's flag that keeps the session from being marked idle (its screen saver and idle
// actions wait); the top-level window's X id is not needed for it.
constexpr uint kInhibitIdle = 8;

QDBusConnection SessionBus() { return QDBusConnection::sessionBus(); }

QDBusMessage CallOf(ScreenKeeper::Service service, const char* member) {
    const InhibitCall& call = kCalls[static_cast<std::size_t>(service)];
    return QDBusMessage::createMethodCall(QLatin1String(call.service), QLatin1String(call.path),
                                          QLatin1String(call.interface), QLatin1String(member));
}

void UnInhibit(ScreenKeeper::Service service, std::uint32_t cookie) {
    QDBusMessage call = CallOf(service, kCalls[static_cast<std::size_t>(service)].uninhibit);
    call << static_cast<uint>(cookie);
    // Nothing waits for its answer.
    call.setAutoStartService(false);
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

std::chrono::milliseconds ScreenKeeper::SetAnswerTimeout(std::chrono::milliseconds timeout) {
    return std::exchange(answerTimeout, timeout);
}

void ScreenKeeper::Hold() {
    if (held_) return;
    held_ = true;
    ++hold_;
    SuspendXScreenSaver(true);
    // No session bus (a bare kiosk): nothing to ask. A service that is absent answers with an error at
    // once; one that is slow answers late, and the window goes on meanwhile.
    for (int service = 0; service < kServiceCount; ++service) Ask(static_cast<Service>(service));
}

void ScreenKeeper::Ask(Service service) {
#ifdef KOMPTEST_HAVE_DBUS
    QDBusConnection bus = SessionBus();
    if (!bus.isConnected()) return;
    const auto index = static_cast<std::size_t>(service);
    if (unanswered_[index] >= kMaxUnanswered) return;
    QDBusMessage call = CallOf(service, "Inhibit");
    const QString application = QGuiApplication::applicationDisplayName();
    const QString reason = QStringLiteral("Идёт тестирование");
    if (service == Service::SessionManager)
        call << application << uint(0) << reason << kInhibitIdle;
    else
        call << application << reason;
    // A desktop without the service does not have it started for us.
    call.setAutoStartService(false);
    const auto timeout = static_cast<int>(answerTimeout.count());
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeout));
    ++unanswered_[index];
    // The watcher outlives the keeper, so that an answer that comes after the window has gone is released.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [keeper = QPointer<ScreenKeeper>(this), hold = hold_, service, index](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            if (keeper) --keeper->unanswered_[index];
            // An error, or no answer within the time-out: nothing is held.
            const QDBusPendingReply<uint> reply = *answered;
            if (reply.isError()) return;
            if (keeper && keeper->held_ && keeper->hold_ == hold)
                keeper->cookies_[index] = reply.value();
            else
                UnInhibit(service, reply.value());
        });
#else
    (void)service;
#endif
}

void ScreenKeeper::Release() {
    if (!held_) return;
    held_ = false;
    SuspendXScreenSaver(false);
    for (std::size_t index = 0; index < cookies_.size(); ++index) {
#ifdef KOMPTEST_HAVE_DBUS
        if (cookies_[index]) UnInhibit(static_cast<Service>(index), *cookies_[index]);
#endif
        cookies_[index].reset();
    }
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

}  // namespace platform
