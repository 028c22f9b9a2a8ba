#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""X's screen saver in an exam kiosk: komptest alone on an X server with no window manager, the screen
saver set to a few seconds. It comes at the choice of variant, stays away while a test runs however long
the candidate sits still, and comes again once the time limit has given the result (the program on a
clock sped up a hundredfold, so the 30 minutes pass in 18 s; the X server keeps real time).

    kiosk_screensaver.py KOMPTEST

Run by x11-session.sh --no-wm --a11y.
"""

import subprocess
import sys
import time

import pyatspi

from harness.checks import Broken, run_case, wait_for
from harness.processes import end_program
from harness.screensaver import SAVER_SECONDS, saver_timeout, screen_saver_comes, screen_stays_on, set_up_screen_saver
from harness.tree import find, find_app, has_state
from harness.x11 import focused_window

TITLE = "Компьютерное тестирование"


def application():
    return find_app(lambda app: any(window.name == TITLE for window in app))


def kiosk(binary):
    # The test's environment carries the locale and the sanitizer options the program runs with.
    program = subprocess.Popen(["faketime", "-f", "+0 x100", binary])
    app = None
    try:
        app = wait_for("the program in the accessibility tree", application, 30)
        wait_for("the keyboard on the window", lambda: focused_window() not in (None, "1"), 30)
        first = find(app, pyatspi.ROLE_PUSH_BUTTON, "Вариант 1")
        wait_for("Вариант 1 focused", lambda: has_state(first, pyatspi.STATE_FOCUSED), 20)
        set_up_screen_saver()
        screen_saver_comes("at the choice of variant")
        subprocess.run(["xdotool", "key", "space"], check=True, timeout=20)
        wait_for("the test", lambda: has_state(find(app, pyatspi.ROLE_RADIO_BUTTON, prefix=""), pyatspi.STATE_SHOWING))
        started = time.monotonic()
        screen_stays_on("during a test")
        def result_shown():
            return has_state(find(app, pyatspi.ROLE_LABEL, prefix="Результат "), pyatspi.STATE_SHOWING)

        if result_shown():
            raise Broken("the result came before the time limit")
        wait_for("the result by the time limit", result_shown, 40)
        screen_saver_comes("after the result")
        if saver_timeout() != SAVER_SECONDS:
            raise Broken(f"xset q: the screen saver's timeout changed to {saver_timeout()}")
        print(f"the screen saver ({SAVER_SECONDS} s) came at the choice of variant, stayed away for "
              f"{SAVER_SECONDS * 3} idle seconds of a test and came again {time.monotonic() - started:.0f} s "
              "after the start, once the time limit had given the result")
    finally:
        end_program(program)


if __name__ == "__main__":
    sys.exit(run_case("kiosk screen saver", lambda: kiosk(sys.argv[1])))
