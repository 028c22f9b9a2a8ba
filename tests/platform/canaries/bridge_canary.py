#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Qt's own accessibility bridge, with no gate in front of it, given what it mishandles on Qt 6.4:

    bridge_canary.py QT_CANARY SELECTION_PEER CASE

CASE is one of get-all (Properties.GetAll on the root, as `busctl introspect` sends it), few-arguments
(GetChildAtIndex with no argument) and nan-value (the scroll bar's SetCurrentValue of NaN, 1e308, -1e308 and
NaN), where the fault shows if the window dies of the message; paste-silent (the text box's PasteText while
SELECTION_PEER owns the clipboard and never answers), where it shows if the window is held for seconds; and
scaled-extents (the window's extents under QT_SCALE_FACTOR), where it shows if they are the X window's
divided by the scale. A fresh `qt_canary bridge` window takes the message. Prints Qt's version, what was
seen and "fault" or "sound", as a qt_canary case does, for canary.cmake to judge; where it cannot tell it
says why and fails. Run by x11-session.sh --a11y.
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
CASES = ("get-all", "few-arguments", "nan-value", "paste-silent", "scaled-extents")
# Qt 6.4's X clipboard waits 5 s for each request to an owner that never answers; a paste answered and the
# window's next answer within a second is no wait.
HELD_S = 4
PROMPT_S = 1
# The times a crashing message is sent to one window (a second or two where none crashes it).
REPEATS = 1000


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)


def name_of(bus, pid):
    """The unique name the process holds on the bus."""
    def ask(member, body):
        return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", member, body,
                             None, Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    for name in ask("ListNames", None):
        if name.startswith(":") and ask("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,))) == pid:
            return name
    return None


def send(bus, destination, interface, member, body, path=ROOT, timeout_ms=5000):
    """Whether an answer (a reply or an error) came within the time."""
    message = Gio.DBusMessage.new_method_call(destination, path, interface, member)
    if body is not None:
        message.set_body(body)
    try:
        bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE, timeout_ms)
        return True
    except GLib.GError:
        return False  # no answer: the process is asked after


def application(pid):
    """The program's accessible application and its name on the bus, within 20 s."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.GError:
                pass
        time.sleep(0.2)
    return None


def with_role(node, role):
    if node.getRole() == role:
        return node
    for child in node:
        found = with_role(child, role) if child is not None else None
        if found is not None:
            return found
    return None


def x_size(pid):
    """The size of the process's window as the X server has it."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    for window in found.stdout.split():
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        values = dict(line.strip().partition(":")[::2] for line in info.splitlines() if ":" in line)
        try:
            return int(values["Width"]), int(values["Height"])
        except (KeyError, ValueError):
            continue
    return None


def main():
    program, peer, case = sys.argv[1:4]
    if case not in CASES:
        sys.exit(f"{case}: no such case (one of {', '.join(CASES)})")
    seen, shows = one_window(program, case, peer)
    print(seen)
    print("fault" if shows else "sound")


def one_window(program, case, peer):
    """A fresh canary window given the case: what was seen, and whether the fault showed."""
    window = subprocess.Popen([program, "bridge"], stdout=subprocess.PIPE, text=True)
    try:
        version = window.stdout.readline().split()[-1]
        print(f"Qt {version}", flush=True)
        if window.stdout.readline().strip() != "ready":
            sys.exit(f"{case}: the canary window did not start (Qt {version})")
        app = application(window.pid)
        if app is None:
            sys.exit(f"{case}: the canary window is not on the accessibility bus; cannot tell")
        bus = accessibility_bus()
        name = name_of(bus, window.pid)
        if case == "paste-silent":
            shows, seen = held_by_silent_owner(window, bus, name, app, peer, case)
        elif case == "scaled-extents":
            shows, seen = extents_unscaled(window, app, case)
        else:
            shows, seen = crashes(window, bus, name, app, case)
        return seen, shows
    finally:
        if window.poll() is None:
            window.kill()
        window.wait()


def held_by_silent_owner(window, bus, name, app, peer_binary, case):
    """The text box's PasteText while the clipboard's owner never answers, and a plain request after it:
    whether the window was held, and what was seen."""
    text = with_role(app, pyatspi.ROLE_TEXT)
    if text is None:
        sys.exit(f"{case}: no text box in the canary window; cannot tell")
    owner = subprocess.Popen([peer_binary, "CLIPBOARD", "silent"], stdout=subprocess.PIPE, text=True)
    try:
        if owner.stdout.readline().strip() != "ready":
            sys.exit(f"{case}: the silent owner did not take the clipboard; cannot tell")
        started = time.monotonic()
        pasted = send(bus, name, "org.a11y.atspi.EditableText", "PasteText", GLib.Variant("(i)", (0,)), text.path,
                      timeout_ms=30000)
        pasted_s = time.monotonic() - started
        answered = send(bus, name, "org.freedesktop.DBus.Introspectable", "Introspect", None, timeout_ms=30000)
        next_s = time.monotonic() - started - pasted_s
    finally:
        owner.kill()
        owner.wait()
    seen = (f"PasteText {'answered' if pasted else 'unanswered'} after {pasted_s:.2f} s, the next request "
            f"{'answered' if answered else 'unanswered'} {next_s:.2f} s later"
            f"{', the window died' if window.poll() is not None else ''}")
    if pasted_s >= HELD_S or next_s >= HELD_S:
        return True, seen
    if pasted and pasted_s < PROMPT_S and next_s < PROMPT_S:
        return False, seen
    sys.exit(f"{case}: cannot tell: {seen}")


def extents_unscaled(window, app, case):
    """The window's size on the bus against the X window's at QT_SCALE_FACTOR: whether it is Qt's."""
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    if scale < 1.5:
        sys.exit(f"{case}: QT_SCALE_FACTOR is {scale}; a scale of 1.5 or more tells Qt's pixels from the screen's")
    top = app[0] if app.childCount > 0 else None
    size = x_size(window.pid)
    if top is None or size is None:
        sys.exit(f"{case}: the canary window is not on the bus or not on the X server; cannot tell")
    box = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    seen = f"the window {box.width}x{box.height} on the bus, {size[0]}x{size[1]} on the X server at scale {scale}"
    unscaled = (round(size[0] / scale), round(size[1] / scale))

    def near(a, b):
        return abs(a[0] - b[0]) <= 2 and abs(a[1] - b[1]) <= 2
    if near((box.width, box.height), unscaled):
        return True, seen
    if near((box.width, box.height), size):
        return False, seen
    sys.exit(f"{case}: cannot tell: {seen}")


def crashes(window, bus, name, app, case):
    """The message that crashes the bridge, and a plain request after it: whether the window died of it."""
    # Some of these crash a window only now and then: Qt 6.8.2 lived through one GetAll in 14 windows of 15
    # and died of 40 in each of 10; Qt 6.11.2 lived through 40 rounds of the values in 5 windows of 6 and
    # died of 1000 in each of 14. The message goes again and again until one is not answered.
    bar = with_role(app, pyatspi.ROLE_SCROLL_BAR) if case == "nan-value" else None
    if case == "nan-value" and bar is None:
        sys.exit(f"{case}: no scroll bar in the canary window; cannot tell")
    for _ in range(REPEATS):
        if case == "get-all":
            answered = send(bus, name, "org.freedesktop.DBus.Properties", "GetAll",
                            GLib.Variant("(s)", ("org.a11y.atspi.Accessible",)))
        elif case == "few-arguments":
            answered = send(bus, name, "org.a11y.atspi.Accessible", "GetChildAtIndex", None)
        else:
            # One of them alone crashes it only now and then; in turn, nearly every time seen.
            answered = all([send(bus, name, "org.a11y.atspi.Value", "SetCurrentValue", GLib.Variant("(d)", (value,)),
                                 bar.path) for value in (float("nan"), 1e308, -1e308, float("nan"))])
        if not answered or window.poll() is not None:
            break
    # A plain request after the message, and two seconds more: some crashes come at the next paint.
    try:
        reply = bus.send_message_with_reply_sync(
            Gio.DBusMessage.new_method_call(name, ROOT, "org.freedesktop.DBus.Introspectable", "Introspect"),
            Gio.DBusSendMessageFlags.NONE, 10000)[0]
        answered = reply.get_message_type() == Gio.DBusMessageType.METHOD_RETURN
    except GLib.GError:
        answered = False
    time.sleep(2)
    if not answered:
        try:
            window.wait(timeout=60)
        except subprocess.TimeoutExpired:
            sys.exit(f"{case}: the canary window neither answers nor ends; cannot tell")
    died = window.poll() is not None
    return died, "the window died" if died else "the window lived"


if __name__ == "__main__":
    main()
