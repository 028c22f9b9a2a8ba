#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A client of the accessibility bus for a test program that asks it to behave as a screen reader or not.

    reader_keys.py CLIENT COMMAND [ARGS]

The client registers for the tree's events (Qt's accessibility is then active for the program), runs the
command with KOMPTEST_READER_CLIENT=CLIENT and answers its questions, one line each on the command's
standard output: "komptest: reader on?" and "komptest: reader off?", answered "on" and "off" on its input
once done. CLIENT says what "on" does:

    tree     reads the whole tree of every application, names and states: a test tool, no reader
    keys     registers a keystroke listener, as Orca 43 takes its keys (one per combination of modifiers, 256;
             it consumes none); "off" removes it
    key      registers one keystroke listener (no modifiers), as a reader that needs only its own keys may
    status   sets org.a11y.Status.ScreenReaderEnabled on the session bus, as a desktop's screen reader
             switch does; "off" clears it

Run with Debian's system Python (python3-pyatspi) inside x11-session.sh --a11y.
"""

import os
import subprocess
import sys
import threading

import pyatspi
from gi.repository import Gio, GLib


# Every combination of modifiers, as Orca registers its listener.
ORCA_MASKS = list(range(256))


def on_event(event):
    pass


def on_key(event):
    return False  # heard, not consumed: the program gets the key back


def read_tree(node, depth=0):
    """Every name and state below node, as a tool that inspects the tree asks them."""
    if node is None or depth > 30:
        return 0
    count = 1
    try:
        node.name, node.getState(), node.getRole()
        children = list(node)
    except Exception:
        return count
    for child in children:
        count += read_tree(child, depth + 1)
    return count


def set_screen_reader_enabled(enabled):
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", enabled))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def has_screen_reader_switch():
    """Whether the accessibility bus has the desktop's switch: at-spi2-core 2.61 removed it (Debian testing)."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.a11y.Status", "ScreenReaderEnabled")),
                          None, Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as error:
        if "No such property" in error.message:
            return False
        raise
    return True


def main():
    client = sys.argv[1]
    if client not in ("tree", "keys", "key", "status"):
        print(f"unknown client {client!r}", file=sys.stderr)
        return 2
    if client == "status" and not has_screen_reader_switch():
        print("SKIP: the accessibility bus has no org.a11y.Status.ScreenReaderEnabled to set")
        return 77
    errors = os.dup(2)
    # The bus library warns of every event whose sender is gone by the time it arrives.
    os.dup2(os.open(os.devnull, os.O_WRONLY), 2)
    pyatspi.Registry.registerEventListener(on_event, "focus:", "object:", "window:")
    command = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors,
                               text=True, bufsize=1, env=dict(os.environ, KOMPTEST_READER_CLIENT=client))

    def act(on):
        if client == "tree":
            if on:
                print(f"reader_keys.py: read {read_tree(pyatspi.Registry.getDesktop(0))} objects", flush=True)
        elif client in ("keys", "key"):
            masks = ORCA_MASKS if client == "keys" else [0]
            kind = (pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT)
            if on:
                pyatspi.Registry.registerKeystrokeListener(on_key, mask=masks, kind=kind)
            else:
                pyatspi.Registry.deregisterKeystrokeListener(on_key, mask=masks, kind=kind)
        else:
            try:
                set_screen_reader_enabled(on)
            except GLib.Error as error:
                # at-spi2-core 2.61 removed the desktop's switch: there is nothing to turn on.
                print(f"reader_keys.py: no ScreenReaderEnabled: {error.message}", flush=True)
                command.stdin.write("absent\n")
                command.stdin.flush()
                return False
        command.stdin.write("on\n" if on else "off\n")
        command.stdin.flush()
        return False

    def serve():
        for line in command.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            if line.strip() == "komptest: reader on?":
                GLib.idle_add(act, True)
            elif line.strip() == "komptest: reader off?":
                GLib.idle_add(act, False)
        command.wait()
        GLib.idle_add(pyatspi.Registry.stop)

    threading.Thread(target=serve, daemon=True).start()
    pyatspi.Registry.start()
    if client == "status":
        try:
            set_screen_reader_enabled(False)
        except GLib.Error:
            pass
    return command.wait()


if __name__ == "__main__":
    sys.exit(main())
