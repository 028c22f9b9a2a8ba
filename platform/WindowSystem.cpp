// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <array>
#include <utility>

#ifdef KOMPTEST_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace platform {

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

// The repeats of a held Page key, as the X server sends them: the press of each release-press pair it makes
// while the key is held. Qt's xcb platform runs a native filter before it handles an event.
class TPageKeyRepeats : public QAbstractNativeEventFilter {
public:
    explicit TPageKeyRepeats(xcb_connection_t* connection) : connection_(connection) { ReadKeyboardMap(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_RELEASE: {
            const auto* key = static_cast<const xcb_key_release_event_t*>(message);
            released_[key->detail] = {key->time, key->state, key->event, true};
            return false;
        }
        case XCB_KEY_PRESS: {
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            const Release last = std::exchange(released_[key->detail], Release{});
            // Unsigned, so that the server clock's wrap after 49 days makes no difference.
            return pageKeys_[key->detail] && last.valid && last.state == key->state && last.window == key->event &&
                   xcb_timestamp_t(key->time - last.time) <= kRepeatWithin;
        }
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD)
                ReadKeyboardMap();
            return false;
        default: return false;
        }
    }

private:
    // The server stamps the release and the press of a repeat one after the other, the same or the next
    // millisecond, or a few later when it is itself held up between the two on a loaded machine; a person
    // lifting a key and pressing it again takes several times as long.
    static constexpr xcb_timestamp_t kRepeatWithin = 20;
    struct Release {
        xcb_timestamp_t time = 0;
        uint16_t state = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        bool valid = false;
    };

    // The keycodes that carry Page Down or Page Up, the keypad's included, in the keyboard map now.
    void ReadKeyboardMap() {
        pageKeys_.fill(false);
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)), nullptr);
        if (!reply) return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int perKey = reply->keysyms_per_keycode;
        enum : xcb_keysym_t { Prior = 0xff55, Next = 0xff56, KeypadPrior = 0xff9a, KeypadNext = 0xff9b };
        for (int k = 0; k < count && (k + 1) * perKey <= xcb_get_keyboard_mapping_keysyms_length(reply); ++k)
            for (int column = 0; column < perKey; ++column) {
                const xcb_keysym_t symbol = symbols[k * perKey + column];
                if (symbol == Prior || symbol == Next || symbol == KeypadPrior || symbol == KeypadNext)
                    pageKeys_[std::size_t(first + k)] = true;
            }
        std::free(reply);
    }

    xcb_connection_t* connection_;
    std::array<bool, 256> pageKeys_{};
    std::array<Release, 256> released_{};
};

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

void PassHeldPageKeysOnce() {
#ifdef KOMPTEST_HAVE_XCB
    static TPageKeyRepeats* repeats = nullptr;
    if (repeats || !qGuiApp) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    repeats = new TPageKeyRepeats(x11->connection());
    qGuiApp->installNativeEventFilter(repeats);
    QObject::connect(qGuiApp, &QObject::destroyed, [] { delete std::exchange(repeats, nullptr); });
#endif
}

}  // namespace platform
