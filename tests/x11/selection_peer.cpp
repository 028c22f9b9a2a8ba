// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Another program on the same display, as the question box meets it: it owns a selection and gives it as
// a text of a given length, or never answers at all.
//
//   selection_peer CLIPBOARD|PRIMARY LENGTH|silent
//   selection_peer drop WINDOW X Y LENGTH|silent   (drags to root point X,Y of WINDOW and drops there)
//
// It prints "ready" once it owns the selection (for a drop: once the drop is sent) and runs until killed.
// A text over 64 KB goes in pieces (ICCCM's INCR), as large texts do between real programs.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The single display connection, opened by main before it first calls Atom or SendClient. Requests
// written to it are buffered, so main flushes after each group of them, before it prints "ready"
// or waits for the next event.
xcb_connection_t* c;

// Blocks for the server's reply. The 0 (only_if_exists) has the server create an atom nobody has
// named yet. The reply belongs to the caller, so the value is copied out before the free.
xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// With an empty event mask the server delivers the message to the client that created the window.
// Nothing is flushed here: the caller does that.
void SendClient(xcb_window_t to, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = to;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

}  // namespace

int main(int argc, char** argv) {
    const bool drop = argc == 6 && std::strcmp(argv[1], "drop") == 0;
    if (!(argc == 3 || drop)) {
        std::fprintf(stderr, "usage: selection_peer CLIPBOARD|PRIMARY LENGTH|silent | drop WINDOW X Y LENGTH|silent\n");
        return 2;
    }
    const char* what = argv[argc - 1];
    // A silent peer still takes the selection and still sends the drag messages; only requests for
    // the data go unanswered.
    const bool silent = std::strcmp(what, "silent") == 0;
    // LENGTH counts letters, not bytes: 32768 makes 65536 bytes, which still go whole, and 40000
    // makes 80000, which go in pieces.
    std::string text;
    if (!silent)
        for (long i = 0, n = std::atol(what); i < n; ++i) text += "ж";  // two bytes of UTF-8 each
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Never mapped: the window exists to own the selection and to be named as the source in the
    // drag messages.
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t selection = drop                                   ? Atom("XdndSelection")
                                 : std::strcmp(argv[1], "PRIMARY") == 0 ? xcb_atom_t(XCB_ATOM_PRIMARY)
                                                                        : Atom("CLIPBOARD");
    const xcb_atom_t utf8 = Atom("UTF8_STRING"), plain = Atom("text/plain;charset=utf-8"), incr = Atom("INCR"),
                     targets = Atom("TARGETS");
    // Ownership comes before the drag messages and before "ready", so whoever reacts to either
    // finds an owner to ask.
    xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    xcb_window_t target = 0;
    if (drop) {
        target = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
        const uint32_t x = uint32_t(std::atoi(argv[3])), y = uint32_t(std::atoi(argv[4]));
        // The top byte carries the protocol version, 5. The low bit stays clear: the offered types
        // fit in the message's own three slots, the last one empty.
        SendClient(target, Atom("XdndEnter"), window, 5u << 24, utf8, plain, 0);
        // Root coordinates share one word, x in the upper half: 300,200 becomes 300 * 65536 + 200
        // = 19661000.
        SendClient(target, Atom("XdndPosition"), window, 0, (x << 16) | y, XCB_CURRENT_TIME, Atom("XdndActionCopy"));
    }
    xcb_flush(c);
    if (!drop) {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    // A transfer in pieces: to whom, into which property, from where.
    xcb_window_t incrTo = 0;
    xcb_atom_t incrProperty = 0;
    // Bytes of the text already handed over. There is one transfer at a time, running while incrTo
    // is not 0; another large request starts it afresh.
    size_t sent = 0;
    constexpr size_t kPiece = 64 * 1024;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The top bit marks events that came through SendEvent, as XdndStatus does; without the
        // mask they would match no type.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE && drop) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // The drop waits for the target's answer to the position. The target then asks for the
            // text through XdndSelection, answered in the branch below.
            if (message->type == Atom("XdndStatus")) {
                SendClient(target, Atom("XdndDrop"), window, 0, XCB_CURRENT_TIME, 0, 0);
                xcb_flush(c);
                std::printf("ready\n");
                std::fflush(stdout);
            }
        } else if (type == XCB_SELECTION_REQUEST && !silent) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            // An old-style requestor may name no property; ICCCM then has the target atom serve as
            // its name.
            xcb_atom_t property = request->property ? request->property : request->target;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8, plain};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 3,
                                    offered);
            } else if (request->target == utf8 || request->target == plain) {
                if (text.size() > kPiece) {
                    const uint32_t size = uint32_t(text.size());
                    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    // Deletions of the property are the requestor's signal for more, so they are
                    // watched before the INCR property is written, or the first could be missed.
                    xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &watch);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, incr, 32, 1, &size);
                    incrTo = request->requestor;
                    incrProperty = property;
                    sent = 0;
                } else {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target, 8,
                                        uint32_t(text.size()), text.data());
                }
            } else {
                // A notify without a property tells the requestor that this format is refused.
                property = XCB_NONE;
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        } else if (type == XCB_PROPERTY_NOTIFY && incrTo) {
            auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // The peer's own writes to the property are reported here too, but as new values; only
            // a deletion asks for the next piece.
            if (change->window == incrTo && change->atom == incrProperty && change->state == XCB_PROPERTY_DELETE) {
                // 150000 bytes go as 65536, 65536, 18928 and then 0: the empty piece tells the
                // requestor that the text is complete, and only after it is incrTo cleared.
                const size_t piece = std::min(kPiece, text.size() - sent);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, incrTo, incrProperty, utf8, 8, uint32_t(piece),
                                    text.data() + sent);
                sent += piece;
                if (piece == 0) incrTo = 0;
                xcb_flush(c);
            }
        }
        std::free(event);
    }
    // Reached when the wait returns null, which means the connection has broken, for instance
    // because the server has gone.
    return 0;
}
