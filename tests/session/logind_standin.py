#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The part of logind xscreensaver's systemd helper needs before it serves the screen saver's inhibits: the
login manager's Inhibit, which hands out a file descriptor held for as long as the lock. On the system bus
given by DBUS_SYSTEM_BUS_ADDRESS, until it is ended. (This machine runs no logind: its desktops are what
the tests judge, not logind.)

    logind_standin.py
"""

import os

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
    <signal name="PrepareForSleep"><arg type="b"/></signal>
  </interface>
</node>
"""

held = []


def call(connection, sender, path, interface, method, parameters, invocation):
    if method != "Inhibit":
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
        return
    reading, writing = os.pipe()
    held.append(reading)
    fds = Gio.UnixFDList.new()
    index = fds.append(writing)
    os.close(writing)
    invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (index,)), fds)


def acquired(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/login1", node.interfaces[0], call, None, None)


Gio.bus_own_name(Gio.BusType.SYSTEM, "org.freedesktop.login1", Gio.BusNameOwnerFlags.NONE, acquired, None, None)
GLib.MainLoop().run()
