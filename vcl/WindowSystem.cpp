// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "vcl/WindowSystem.h"

#include <QGuiApplication>
#include <QInputDevice>

#include <algorithm>

#ifdef KOMPTEST_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace vcl {

#ifdef KOMPTEST_HAVE_XCB
namespace {

// The window a root window's or a check window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t SupportingWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply) return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    std::free(reply);
    return named;
}

}  // namespace
#endif

bool WindowManagerRuns() {
#ifdef KOMPTEST_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return true;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;  // no window manager has ever announced itself here
    // A running EWMH window manager keeps a window whose property names itself; a stale root property
    // left by one that has gone names a window that no longer says so.
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_window_t named = SupportingWindow(connection, roots.data->root, check);
        if (named != XCB_WINDOW_NONE && SupportingWindow(connection, named, check) == named) return true;
    }
    return false;
#else
    return true;
#endif
}

bool ActivationCanCome() {
    if (!qGuiApp || !qGuiApp->platformName().startsWith(QLatin1String("wayland"))) return true;
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(),
                       [](const QInputDevice* device) { return device->type() == QInputDevice::DeviceType::Keyboard; });
}

}  // namespace vcl
