# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real komptest binary, directly or under libfaketime, as a scripted candidate has it: its
accessibility tree (AT-SPI), its window, clicks of the real pointer, the actions an assistive client asks
for, and its end."""

import os
import re
import signal
import subprocess
import time

import pyatspi

from harness.checks import Broken, wait_for
from harness.processes import end_program
from harness.tree import descendants, find, has_state, process_app, question_text
from harness.x11 import WINDOW_HELPER, pointer, visible_window, xdotool

SCORE_PREFIX = "Результат "
TIME_PREFIX = "Время работы  "


class Program:
    """komptest under libfaketime, and its accessibility tree. With clock None libfaketime comes from the
    environment given, as in the clock-step case."""

    def __init__(self, binary, clock, extra_environment=None):
        # The test's environment carries the locale and the sanitizer options the program runs with.
        environment = dict(os.environ, **(extra_environment or {}))
        self.launched = time.monotonic()
        command = [binary] if clock is None else ["faketime", "-f", clock, binary]
        self.process = subprocess.Popen(command, env=environment)
        self.app = wait_for("komptest in the accessibility tree", self._find_app, 30)
        self.seen = time.monotonic()
        self.pid = self.app.get_process_id()

    def _find_app(self):
        """The program's application once its window is in the tree (the application is named by its
        program name, the window by its title)."""
        app = process_app(self.process)
        return app if app is not None and any(window.name == "Компьютерное тестирование" for window in app) else None

    def all(self, role=None):
        return descendants(self.app, role)

    def find(self, role, name=None, prefix=None):
        return find(self.app, role, name, prefix)

    @staticmethod
    def showing(node):
        return has_state(node, pyatspi.STATE_SHOWING)

    @staticmethod
    def sensitive(node):
        return has_state(node, pyatspi.STATE_SENSITIVE)

    def click(self, node, dx=None, dy=None):
        """Moves the real pointer onto the node (its middle, or an offset into it) and clicks."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x = box.x + (box.width // 2 if dx is None else dx)
        y = box.y + (box.height // 2 if dy is None else dy)
        # Not mousemove --sync: on a loaded machine it can wait past any limit for a motion already done.
        xdotool("mousemove", x, y)
        wait_for("the pointer in place", lambda: pointer() == (x, y), 10)
        xdotool("click", "1")

    def label(self, prefix):
        """The text of the label that starts so; the score line is read, as the result line, with the
        elapsed time after it."""
        node = self.find(pyatspi.ROLE_LABEL, prefix=prefix)
        if not self.showing(node):
            return None
        return node.name.split(" " + TIME_PREFIX)[0] if prefix == SCORE_PREFIX else node.name

    def cell(self, n):
        """Cell n of the number strip: the strip is the one node whose 24 children are named by the numbers
        1 to 24, each with its place and whether its question was shown ("3 из 24. Вопрос не показан")."""
        def number(name):
            match = re.match(r"(\d+) из 24\. Вопрос (не )?показан$", name or "")
            return int(match.group(1)) if match else None

        for node in self.all():
            if number(node.name) == n and node.parent is not None:
                if [number(child.name) for child in node.parent if child is not None] == list(range(1, 25)):
                    return node
        return None

    def question_text(self):
        return question_text(self.app)

    def x_window(self):
        """The program's top-level window once the window manager manages it, by the process id it announces."""
        found = subprocess.run([WINDOW_HELPER, str(self.pid), "0"], capture_output=True, text=True, timeout=10)
        return found.stdout.strip() if found.returncode == 0 else None

    def unmanaged_x_window(self):
        """The program's top-level window where no window manager runs (so no client list)."""
        return visible_window(self.pid)

    def start(self, variant):
        """Clicks a variant button once the window is up, active and in its final place."""
        # Not Qt's own idea of the active window: under the sped-up clock its short focus timers can
        # misread a slow focus hand-over on a loaded machine. The click gives the window the focus anyway.
        wait_for("the window mapped", self.x_window, 30)
        button = wait_for("the variant button", lambda: self.find(pyatspi.ROLE_PUSH_BUTTON, f"Вариант {variant}"), 10)
        last = [None]

        def settled():
            box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            place = (box.x, box.y, box.width, box.height)
            steady = self.showing(button) and box.width > 0 and place == last[0]
            last[0] = place
            return steady

        wait_for("the variant button in place", settled, 10)
        self.click(button)
        wait_for("the test panel", lambda: self.showing(self.cell(1)), 20)
        return time.monotonic()

    def close_window(self):
        """Asks the window manager to close the window, as its close button does; the program's exit code."""
        closed = subprocess.run([WINDOW_HELPER, "--close", str(self.pid), "10"], capture_output=True, text=True,
                                timeout=30)
        if closed.returncode != 0:
            raise Broken(closed.stderr.strip() or "the window could not be closed")
        try:
            return self.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Broken("komptest did not end after its window was closed")

    def kill(self):
        """Ends what is left of a failed case: the program and faketime above it."""
        end_program(self.process, signal.SIGKILL)

    def end(self):
        """Closes the window at the end of a case; a clean run ends with exit code 0."""
        code = self.close_window()
        if code != 0:
            raise Broken(f"komptest ended with exit code {code}")
        end_program(self.process)  # ended: faketime, where it ran, left nothing behind


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(node, name):
    """Asks for one of the actions a node offers, as an assistive client does; false if it offers none such."""
    names = action_names(node)
    if name not in names:
        return False
    node.queryAction().doAction(names.index(name))
    return True


def show_all_by_presses(program):
    for n in range(1, 25):
        if not act(program.cell(n), "Press"):
            raise Broken(f"cell {n} offers no Press during a test")
    return wait_for("Результат enabled",
                    lambda: (b := program.find(pyatspi.ROLE_PUSH_BUTTON, "Результат")) and program.sensitive(b) and b, 10)
