#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Positions on the accessibility bus are the screen's pixels at the scale in force (QT_SCALE_FACTOR, set
by the build for each scale): the frame's extents are the X window's own geometry as the X server gives
it, the variant buttons' extents lie where the layout puts them in the window's pixels scaled, and a
screen reader's hit test at a button's middle and near its corner, in the screen's pixels, finds that
button.

    bus_positions.py KOMPTEST

Run by x11-session.sh --a11y --no-wm (the window covers the screen itself).
"""

import os
import subprocess
import sys

import pyatspi

from harness.checks import Broken, run_case, wait_for
from harness.processes import end_program
from harness.tree import find, process_app
from harness.x11 import visible_window


def x_geometry(pid):
    """The client area of the process's window on the screen, by the X server: (x, y, width, height)."""
    window = visible_window(pid)
    if window is None:
        return None
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))
    except (KeyError, ValueError):
        return None


def extents(node, kind=pyatspi.DESKTOP_COORDS):
    box = node.queryComponent().getExtents(kind)
    return (box.x, box.y, box.width, box.height)


def near(a, b, slack):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def check(binary):
    scale = float(os.environ.get("QT_SCALE_FACTOR", "1"))
    program = subprocess.Popen([binary])
    try:
        app = wait_for("the program on the bus", lambda: process_app(program), 20)
        frame = wait_for("its window", lambda: find(app, pyatspi.ROLE_FRAME), 10)
        window = wait_for("its window on the X server", lambda: x_geometry(program.pid), 10)
        # The frame where the X server has the window; a pixel either way for rounding.
        wait_for("the frame's extents to be the window's " + str(window),
                 lambda: near(extents(frame), window, 1), 10)
        button = wait_for("Вариант 1", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Вариант 1"), 10)
        # The stored layout: 140x50 at 100, 110 in the main panel, which covers the window.
        got = extents(button)
        wanted = (window[0] + round(100 * scale), window[1] + round(110 * scale), round(140 * scale),
                  round(50 * scale))
        if not near(got, wanted, 2):
            raise Broken(f"Вариант 1 at {got} on the bus, at {wanted} on the screen (scale {scale})")
        relative = extents(button, pyatspi.WINDOW_COORDS)
        if not near(relative, (wanted[0] - window[0], wanted[1] - window[1], wanted[2], wanted[3]), 2):
            raise Broken(f"Вариант 1 at {relative} in the window on the bus, at {wanted} on the screen")
        # A hit test where the screen shows the button's middle, and near its far corner.
        for x, y in ((got[0] + got[2] // 2, got[1] + got[3] // 2), (got[0] + got[2] - 3, got[1] + got[3] - 3)):
            hit = frame.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
            for _ in range(10):  # down the tree to the deepest object there
                if hit is None or hit.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                    break
                hit = hit.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
            if hit is None or hit.name != "Вариант 1":
                raise Broken(f"the hit test at {x}, {y} found {hit.name if hit else None}, not Вариант 1")
            if not button.queryComponent().contains(x, y, pyatspi.DESKTOP_COORDS):
                raise Broken(f"Вариант 1 does not contain {x}, {y}")
        print(f"scale {scale}: frame {extents(frame)} = window {window}; Вариант 1 {got}")
    finally:
        end_program(program)


if __name__ == "__main__":
    sys.exit(run_case("bus positions at the scale in force", check, sys.argv[1]))
