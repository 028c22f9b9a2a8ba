# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The X server of the session (DISPLAY, or the environment given) as the candidates see it: xdotool's
keys and pointer, a program's window, its geometry and the keyboard focus; and the session's window
helper, which finds and closes a window through the window manager."""

import os
import subprocess

# tests/support/x11-window.sh: a process's window once the window manager manages it, or its close.
WINDOW_HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "x11-window.sh")


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=10)


def asked(*command, env=None):
    """The output of xdotool or another X tool, or None when it fails (the thing asked about not there yet)."""
    done = subprocess.run(list(map(str, command)), capture_output=True, text=True, timeout=20, env=env)
    return done.stdout.strip() if done.returncode == 0 else None


def pointer():
    """Where the real pointer is, in screen coordinates."""
    place = dict(line.split("=", 1) for line in (asked("xdotool", "getmouselocation", "--shell") or "").split())
    return int(place["X"]), int(place["Y"])


def visible_window(pid, env=None):
    """The viewable window of the process, found by walking the window tree (with no window manager there
    is no client list), or None."""
    ids = (asked("xdotool", "search", "--onlyvisible", "--pid", pid, env=env) or "").split()
    return ids[0] if ids else None


def geometry(window, env=None):
    """A window's place and size: [x, y, width, height]."""
    place = dict(line.split("=", 1) for line in (asked("xdotool", "getwindowgeometry", "--shell", window, env=env)
                                                 or "").split())
    return [int(place[key]) for key in ("X", "Y", "WIDTH", "HEIGHT")]


def screen_size(env=None):
    """The screen's [width, height]."""
    return [int(v) for v in (asked("xdotool", "getdisplaygeometry", env=env) or "").split()]


def focused_window():
    """The window with the keyboard focus, or None while the focus is PointerRoot (xdotool then exits 1)."""
    return asked("xdotool", "getwindowfocus")
