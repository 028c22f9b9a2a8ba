# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The accessibility bus by plain D-Bus messages (Gio), as a client sends them that keeps no picture of
the tree: the bus's address, a connection of the client's own, a call with a deadline, and the program's
name on the bus found by its process id."""

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = "org.a11y.atspi.Accessible"
DBUS = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")


def session():
    return Gio.bus_get_sync(Gio.BusType.SESSION)


def address():
    """The accessibility bus's address, from the session's bus launcher (asked, it starts a bus if none runs)."""
    return session().call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                               GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000).unpack()[0]


def connect():
    """A connection of its own to the accessibility bus."""
    return Gio.DBusConnection.new_for_address_sync(
        address(), Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)


def call(connection, name, path, interface, member, body=None, timeout=5):
    """The answer to a method call, unpacked; GLib's error for an error answer or none within timeout seconds."""
    return connection.call_sync(name, path, interface, member, body, None, Gio.DBusCallFlags.NONE,
                                int(timeout * 1000), None).unpack()


def pid_of(connection, name, timeout=5):
    """The process that holds a name on the bus."""
    return call(connection, *DBUS, "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), timeout)[0]


def name_of(connection, pid, timeout=5):
    """The unique name process pid holds on the bus once its accessible root answers; None before."""
    for name in call(connection, *DBUS, "ListNames", timeout=timeout)[0]:
        if not name.startswith(":"):
            continue
        try:
            if pid_of(connection, name, timeout) == pid:
                call(connection, name, ROOT, ACCESSIBLE, "GetRole", timeout=timeout)
                return name
        except GLib.GError:
            pass  # gone meanwhile, or no accessible root yet
    return None
