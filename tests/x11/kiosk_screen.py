#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""An exam kiosk whose screen changes size: komptest alone on an X server with no window manager, then
the screen resized through RandR (a projector plugged in, another resolution chosen), larger and smaller
and back. After each change the window covers the new screen exactly, as it did at start-up.

    kiosk_screen.py KOMPTEST

Run by x11-session.sh --no-wm. Xvfb refuses RandR size changes, so the program's X server is a
resizable Xephyr nested in the session's Xvfb.
"""

import os
import subprocess
import sys
import tempfile

from harness.checks import Broken, wait_for
from harness.x11 import geometry, screen_size, visible_window


def main(binary):
    work = tempfile.mkdtemp(prefix="komptest-kiosk-")
    read_end, write_end = os.pipe()
    xephyr = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "Xephyr", "-displayfd", str(write_end),
                               "-resizeable", "-screen", "1024x768", "-noreset", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(f"{work}/xephyr.log", "w"))
    os.close(write_end)
    program = None
    try:
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise Broken("Xephyr gave no display number: " + open(f"{work}/xephyr.log").read())
        env = dict(os.environ, DISPLAY=":" + number, LANG="ru_RU.UTF-8", LC_ALL="", LC_TIME="")
        program = subprocess.Popen([binary], env=env)

        def screen():
            return screen_size(env)

        id = wait_for("the window mapped", lambda: visible_window(program.pid, env), 30)
        for size in [None, "1280x1024", "800x600", "1600x1200", "1024x768"]:
            if size:
                result = subprocess.run(["xrandr", "-s", size], capture_output=True, text=True, timeout=10, env=env)
                if result.returncode != 0:
                    raise Broken(f"xrandr -s {size}: {result.stderr}")
                wait_for(f"the screen at {size}", lambda: screen() == [int(v) for v in size.split("x")])
            try:
                wait_for("the window covering the screen", lambda: geometry(id, env) == [0, 0, *screen()])
            except Broken:
                raise Broken(f"the window lies at {geometry(id, env)} on a screen of {screen()} (after {size or 'start-up'})")
            print(f"screen {screen()}: window {geometry(id, env)}")
        if program.poll() is not None:
            raise Broken(f"komptest ended with {program.returncode}")
    finally:
        if program:
            program.kill()
            program.wait()
        xephyr.kill()
        xephyr.wait()


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Broken as broken:
        print(f"FAIL: {broken}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
