#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Qt's own accessibility bridge, with no gate in front of it, given the messages that crash it on Qt 6.4:

    bridge_canary.py QT_CANARY CASE KNOWN_VERSIONS

CASE is one of get-all (Properties.GetAll on the root, as `busctl introspect` sends it), few-arguments
(GetChildAtIndex with no argument) and nan-value (the scroll bar's SetCurrentValue of NaN, 1e308, -1e308 and
NaN). A fresh
`qt_canary bridge` window takes the message; the fault shows where that process dies of it. Fails with
"Qt fixed ..." where a version (major.minor) in KNOWN_VERSIONS (comma-separated) no longer shows it, and
where it cannot tell; elsewhere it reports. Run by x11-session.sh --a11y.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
CASES = {
    "get-all": ("the bridge's crash on Properties.GetAll", "platform/BusGate.cpp"),
    "few-arguments": ("the bridge's crash on a call with too few arguments", "platform/BusGate.cpp"),
    "nan-value": ("the scroll bar's crash on values of NaN and 1e308", "platform/BusGate.cpp"),
}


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


def send(bus, destination, interface, member, body, path=ROOT):
    message = Gio.DBusMessage.new_method_call(destination, path, interface, member)
    if body is not None:
        message.set_body(body)
    try:
        bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE, 5000)
    except GLib.GError:
        pass  # no answer: the process is asked after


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


def main():
    program, case, known = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
    fault, workaround = CASES[case]
    window = subprocess.Popen([program, "bridge"], stdout=subprocess.PIPE, text=True)
    try:
        verdict(window, case, known, fault, workaround)
    finally:
        if window.poll() is None:
            window.kill()
        window.wait()


def verdict(window, case, known, fault, workaround):
    version = window.stdout.readline().split()[-1]
    if window.stdout.readline().strip() != "ready":
        sys.exit(f"{case}: the canary window did not start (Qt {version})")
    app = application(window.pid)
    if app is None:
        sys.exit(f"{case}: the canary window is not on the accessibility bus; cannot tell")
    bus = accessibility_bus()
    name = name_of(bus, window.pid)
    if case == "get-all":
        send(bus, name, "org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", ("org.a11y.atspi.Accessible",)))
    elif case == "few-arguments":
        send(bus, name, "org.a11y.atspi.Accessible", "GetChildAtIndex", None)
    else:
        bar = with_role(app, pyatspi.ROLE_SCROLL_BAR)
        if bar is None:
            sys.exit(f"{case}: no scroll bar in the canary window; cannot tell")
        # One of them alone crashes it only now and then; in turn, every time seen.
        for value in (float("nan"), 1e308, -1e308, float("nan")):
            send(bus, name, "org.a11y.atspi.Value", "SetCurrentValue", GLib.Variant("(d)", (value,)), bar.path)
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
    shows = died
    print(f"Qt {version}: {'the window died' if died else 'the window lived'}")
    listed = ".".join(version.split(".")[:2]) in known
    if listed and not shows:
        sys.exit(f"Qt fixed {fault}: the workaround in {workaround} can go (Qt {version}; the canary lists "
                 f"{', '.join(known)} as having the fault)")
    if listed:
        print(f"Qt {version} still has {fault}, as known: the workaround in {workaround} stays")
    else:
        print(f"Qt {version} {'has' if shows else 'does not show'} {fault} (not known for this version: the "
              f"canary lists {', '.join(known)})")


if __name__ == "__main__":
    main()
