// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program on the X display and watches the server from outside: the time from process start to
// the first complete frame of its maximized window, then the process's peak resident memory. The program
// itself is not touched. The first frame is the moment the X server has had the whole client area of the
// program's top-level window drawn, once that window is viewable at its maximized size: the server reports
// every drawing through a Damage object on the root window, and the window is the one whose _NET_WM_PID
// is the child's.
//
// Usage: bench_firstframe [--timeout MS] [--stop-at-frame] -- PROGRAM [ARGS...]
// Prints: first_frame_ms=F peak_rss_kb=R exit=E
// After the first frame it waits 300 ms, reads the peak RSS, then asks the window to close as a window
// manager does (WM_DELETE_WINDOW) and waits for the exit. With --stop-at-frame it ends the program with
// SIGTERM at once instead: run under callgrind, the program's profile then holds the instructions from
// exec to the first frame (a tool under valgrind writes its profile when the program dies of a signal).

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bench_firstframe: %s\n", message.c_str());
    std::exit(2);
}

struct Rect {
    int x0, y0, x1, y1;  // half-open
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    Rect Intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    Rect Unite(const Rect& o) const {
        if (Empty()) return o;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const Rect&) const = default;
};

class Display {
public:
    Display() {
        conn_ = xcb_connect(nullptr, &screenNumber_);
        if (xcb_connection_has_error(conn_)) Fail("cannot connect to the X display");
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        auto it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&it);
        screen_ = it.data;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!ext || !ext->present) Fail("the X server has no DAMAGE extension");
        damageEvent_ = ext->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        netClientList_ = Atom("_NET_CLIENT_LIST");
        netWmPid_ = Atom("_NET_WM_PID");
        wmProtocols_ = Atom("WM_PROTOCOLS");
        wmDelete_ = Atom("WM_DELETE_WINDOW");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, Root(), XCB_CW_EVENT_MASK, &mask);
        damage_ = xcb_generate_id(conn_);
        xcb_damage_create(conn_, damage_, Root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_aux_sync();
    }
    ~Display() { xcb_disconnect(conn_); }

    xcb_connection_t* Conn() const { return conn_; }
    xcb_window_t Root() const { return screen_->root; }
    uint8_t DamageEvent() const { return damageEvent_; }
    Rect ScreenRect() const { return {0, 0, screen_->width_in_pixels, screen_->height_in_pixels}; }

    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(strlen(name)), name), nullptr);
        if (!reply) Fail(std::string("cannot intern ") + name);
        const xcb_atom_t atom = reply->atom;
        free(reply);
        return atom;
    }

    std::vector<uint32_t> Cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        auto* reply =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, window, property, type, 0, 4096), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            auto* data = static_cast<uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    // The managed top-level window of process pid, if the window manager lists one.
    xcb_window_t FindClient(pid_t pid) {
        for (uint32_t window : Cardinals(Root(), netClientList_, XCB_ATOM_WINDOW)) {
            const auto pids = Cardinals(window, netWmPid_, XCB_ATOM_CARDINAL);
            if (!pids.empty() && pid_t(pids[0]) == pid) return window;
        }
        return XCB_NONE;
    }

    // The window's area on the root window, when it is viewable.
    std::optional<Rect> ViewableArea(xcb_window_t window) {
        auto* attrs = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        if (!viewable) return std::nullopt;
        auto* geometry = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr);
        auto* origin =
            xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, window, Root(), 0, 0), nullptr);
        std::optional<Rect> area;
        if (geometry && origin)
            area =
                Rect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
        free(geometry);
        free(origin);
        return area;
    }

    void AskToClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmProtocols_;
        event.data.data32[0] = wmDelete_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(conn_);
    }

private:
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    xcb_connection_t* conn_ = nullptr;
    int screenNumber_ = 0;
    xcb_screen_t* screen_ = nullptr;
    uint8_t damageEvent_ = 0;
    xcb_damage_damage_t damage_ = 0;
    xcb_atom_t netClientList_ = 0, netWmPid_ = 0, wmProtocols_ = 0, wmDelete_ = 0;
};

long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    constexpr int kHoldMs = 300;
    int timeoutMs = 20000;
    bool stopAtFrame = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timeout" && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (arg == "--stop-at-frame")
            stopAtFrame = true;
        else if (arg == "--") {
            ++i;
            break;
        } else
            Fail("unknown argument " + arg);
    }
    if (i >= argc) Fail("no program given");

    Display display;
    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) Fail("fork failed");
    if (child == 0) {
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }

    const Rect screen = display.ScreenRect();
    xcb_window_t client = XCB_NONE;
    std::optional<Rect> area;
    Rect drawn{0, 0, 0, 0};
    double firstFrame = -1;
    const int fd = xcb_get_file_descriptor(display.Conn());
    while (firstFrame < 0) {
        if (NowMs() - start > timeoutMs) {
            kill(child, SIGKILL);
            Fail("no complete frame within the time-out");
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) Fail("the program ended before its first frame");
        xcb_generic_event_t* event = xcb_poll_for_event(display.Conn());
        if (!event) {
            if (xcb_connection_has_error(display.Conn())) Fail("X connection lost");
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        const double at = NowMs();
        const uint8_t type = event->response_type & 0x7f;
        if (client == XCB_NONE) client = display.FindClient(child);
        // The window's place and size change as the window manager maps and maximizes it; only drawing
        // after it is viewable at its final size counts.
        if (client != XCB_NONE && type != display.DamageEvent()) {
            const auto now = display.ViewableArea(client);
            if (now && area && now->x1 - now->x0 == area->x1 - area->x0 && now->y1 - now->y0 == area->y1 - area->y0) {
                // Moved, not resized: the server moves the contents along, so what was drawn stays drawn.
                const int dx = now->x0 - area->x0, dy = now->y0 - area->y0;
                if (!drawn.Empty()) drawn = {drawn.x0 + dx, drawn.y0 + dy, drawn.x1 + dx, drawn.y1 + dy};
            } else if (now != area) {
                drawn = {0, 0, 0, 0};
            }
            area = now;
        }
        if (type == display.DamageEvent() && client != XCB_NONE) {
            if (!area) area = display.ViewableArea(client);
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            const Rect rect{damage->area.x, damage->area.y, damage->area.x + damage->area.width,
                            damage->area.y + damage->area.height};
            // Maximized: the window spans the screen's width (the frame's borders and title bar aside).
            if (area && area->x1 - area->x0 >= (screen.x1 - screen.x0) * 9 / 10) {
                const Rect inside = rect.Intersect(*area);
                if (!inside.Empty()) drawn = drawn.Unite(inside);
                if (drawn == *area) firstFrame = at - start;
            }
        }
        free(event);
    }

    if (stopAtFrame) {
        const long peakRss = PeakRssKb(child);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        std::printf("first_frame_ms=%.2f peak_rss_kb=%ld exit=stopped\n", firstFrame, peakRss);
        return 0;
    }
    usleep(useconds_t(kHoldMs) * 1000);
    const long peakRss = PeakRssKb(child);
    display.AskToClose(client);
    int status = 0;
    const double closedAt = NowMs();
    while (waitpid(child, &status, WNOHANG) != child) {
        if (NowMs() - closedAt > 5000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(2000);
    }
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("first_frame_ms=%.2f peak_rss_kb=%ld exit=%d\n", firstFrame, peakRss, exitCode);
    return 0;
}
