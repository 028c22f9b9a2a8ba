// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Selection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>

#ifdef KOMPTEST_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#endif

namespace platform {

#ifdef KOMPTEST_HAVE_XCB
namespace {

// A connection of its own to the display, used on the GUI thread only: Qt's connection delivers its events
// through Qt's own reader, and this one's events (the owner's answers) are waited for here, each wait
// within the read's deadline.
class TSelectionReader {
public:
    static TSelectionReader* Get() {
        static std::unique_ptr<TSelectionReader> reader = Open();
        return reader.get();
    }

    ~TSelectionReader() { xcb_disconnect(connection_); }

    xcb_window_t Owner(TSelection selection) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, Atom(selection)), nullptr);
        const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return owner;
    }

    std::optional<QString> Read(TSelection selection, qsizetype longest) {
        const xcb_window_t owner = Owner(selection);
        auto& silent = silent_[static_cast<size_t>(selection)];
        // An owner that has gone is forgotten (the X server gives a later client the same window ids):
        // the answer above came after every event sent before it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
                for (xcb_window_t& gone : silent_)
                    if (gone == reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window) gone = XCB_NONE;
            std::free(event);
        }
        if (owner == XCB_NONE || owner == silent) return std::nullopt;
        const QDeadlineTimer deadline(kSelectionReadMs);
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, 0, window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        std::optional<QString> text;
        bool late = false;
        if (const std::optional<xcb_timestamp_t> now = Now(window, deadline)) {
            // UTF-8 first; Latin-1 last, as ICCCM's STRING is.
            for (const xcb_atom_t target : {utf8_, plainUtf8_, xcb_atom_t(XCB_ATOM_STRING)}) {
                xcb_convert_selection(connection_, window, Atom(selection), target, property_, *now);
                xcb_flush(connection_);
                xcb_generic_event_t* event = WaitFor(deadline, [window](const xcb_generic_event_t* e) {
                    return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                           reinterpret_cast<const xcb_selection_notify_event_t*>(e)->requestor == window;
                });
                if (!event) {
                    late = true;
                    break;
                }
                const xcb_atom_t given = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                std::free(event);
                if (given == XCB_NONE) continue;  // not in this form
                // Three bytes of UTF-8 at most make one character of a QString.
                const std::optional<QByteArray> bytes = Fetch(window, longest * 3 + 3, deadline);
                if (!bytes) {
                    late = true;
                    break;
                }
                text =
                    (target == XCB_ATOM_STRING ? QString::fromLatin1(*bytes) : QString::fromUtf8(*bytes)).left(longest);
                break;
            }
        } else {
            late = true;
        }
        // Gone with its window: a transfer in pieces that is still going on ends there.
        xcb_destroy_window(connection_, window);
        xcb_flush(connection_);
        if (late) {
            silent = owner;
            const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &structure);
            xcb_flush(connection_);
        }
        return text;
    }

private:
    static std::unique_ptr<TSelectionReader> Open() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
        if (it.rem == 0) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return std::unique_ptr<TSelectionReader>(new TSelectionReader(connection, it.data->root));
    }

    TSelectionReader(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {
        clipboard_ = Intern("CLIPBOARD");
        drop_ = Intern("XdndSelection");
        utf8_ = Intern("UTF8_STRING");
        plainUtf8_ = Intern("text/plain;charset=utf-8");
        incr_ = Intern("INCR");
        property_ = Intern("KOMPTEST_SELECTION");
    }

    xcb_atom_t Intern(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    xcb_atom_t Atom(TSelection selection) const {
        switch (selection) {
        case TSelection::Clipboard: return clipboard_;
        case TSelection::Primary: return XCB_ATOM_PRIMARY;
        case TSelection::Drop: return drop_;
        }
        return XCB_NONE;
    }

    // The next event that matches, or none once the deadline has passed (or the connection broke).
    xcb_generic_event_t* WaitFor(const QDeadlineTimer& deadline,
                                 const std::function<bool(const xcb_generic_event_t*)>& matches) {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if (matches(event)) return event;
                std::free(event);
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || xcb_connection_has_error(connection_)) return nullptr;
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&ready, 1, int(left));
        }
    }

    xcb_generic_event_t* PropertyChange(xcb_window_t window, const QDeadlineTimer& deadline, uint8_t state) {
        return WaitFor(deadline, [this, window, state](const xcb_generic_event_t* e) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window &&
                   change->atom == property_ && change->state == state;
        });
    }

    // The server's time now (ICCCM asks for a real time in a request, not CurrentTime): a change of a
    // property of one's own window is answered with one.
    std::optional<xcb_timestamp_t> Now(xcb_window_t window, const QDeadlineTimer& deadline) {
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window, property_, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection_);
        xcb_generic_event_t* event = PropertyChange(window, deadline, XCB_PROPERTY_NEW_VALUE);
        if (!event) return std::nullopt;
        const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        return time;
    }

    // At most `longest` bytes of the answer, whole or in pieces (ICCCM's INCR); none when a piece is late.
    std::optional<QByteArray> Fetch(xcb_window_t window, qsizetype longest, const QDeadlineTimer& deadline) {
        QByteArray bytes;
        bool pieces = false;
        for (;;) {
            const auto units = uint32_t((longest - bytes.size() + 3) / 4);
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 1, window, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                nullptr);
            if (!reply) return bytes;
            const bool incr = !pieces && reply->type == incr_;
            const int length = xcb_get_property_value_length(reply);
            if (!incr) bytes.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
            std::free(reply);
            if (incr) {
                pieces = true;  // the deletion above asked for the first piece
            } else if (!pieces || length == 0 || bytes.size() >= longest) {
                bytes.truncate(longest);
                return bytes;
            }
            xcb_generic_event_t* event = PropertyChange(window, deadline, XCB_PROPERTY_NEW_VALUE);
            if (!event) return std::nullopt;
            std::free(event);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t clipboard_ = XCB_NONE, drop_ = XCB_NONE, utf8_ = XCB_NONE, plainUtf8_ = XCB_NONE, incr_ = XCB_NONE,
               property_ = XCB_NONE;
    // The owner of each selection that let a read's time pass.
    std::array<xcb_window_t, 3> silent_{XCB_NONE, XCB_NONE, XCB_NONE};
};

}  // namespace

bool ReadsSelections() { return TSelectionReader::Get() != nullptr; }

bool SelectionOwnedElsewhere(TSelection selection) {
    TSelectionReader* reader = TSelectionReader::Get();
    return reader && reader->Owner(selection) != XCB_NONE;
}

std::optional<QString> ReadSelectionText(TSelection selection, qsizetype longest) {
    TSelectionReader* reader = TSelectionReader::Get();
    return reader ? reader->Read(selection, longest) : std::nullopt;
}

#else

bool ReadsSelections() { return false; }
bool SelectionOwnedElsewhere(TSelection) { return false; }
std::optional<QString> ReadSelectionText(TSelection, qsizetype) { return std::nullopt; }

#endif

}  // namespace platform
