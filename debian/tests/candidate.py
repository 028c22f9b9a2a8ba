#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A candidate at the installed komptest, started as a desktop starts it: the keyboard through xdotool,
what the window shows through its accessibility tree (AT-SPI) and the X server.

    candidate.py desktop   the menu entry's command, with a window manager: the window in Russian with
                           its icon, a whole test taken by keyboard to its result, the close (exit code 0)
    candidate.py kiosk     the kiosk login session's command, run by the X session script as a display
                           manager runs it, with no window manager: the window covers the screen and has
                           the keyboard, X's screen saver waits while a test runs (and only then), a
                           whole test by keyboard scores every question, and a program killed by a
                           signal comes back with a fresh test
    candidate.py kiosk-screen-reader
                           the kiosk session with the screen reader: Orca, started by the session, speaks
                           the topic (speech-dispatcher writing text instead of sound)

Run inside tests/support/x11-session.sh --a11y (kiosk: with --no-wm), with the tests' package (tests/python)
on PYTHONPATH.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

from harness.checks import Broken, run_case, wait_for
from harness.orca import orca_to_ourselves
from harness.processes import processes_below, stop_process
from harness.screensaver import SAVER_SECONDS, saver_timeout, screen_saver_comes, screen_stays_on, set_up_screen_saver
from harness.speech import Speech
from harness.tree import descendants, find, find_app, has_state, question_text
from harness.x11 import WINDOW_HELPER, focused_window, geometry, screen_size, visible_window

APP_ENTRY = "/usr/share/applications/org.komptest.komptest.desktop"
SESSION_ENTRY = "/usr/share/xsessions/org.komptest.komptest.kiosk.desktop"
READER_SESSION_ENTRY = "/usr/share/xsessions/org.komptest.komptest.kiosk-screen-reader.desktop"
SESSION_COMMAND = "/usr/libexec/komptest/kiosk-session"

TITLE = "Компьютерное тестирование"
TOPIC = "Тема : Основные устройства и программное обеспечение компьютера"
# The keys of variant 1. The desktop's candidate answers six questions wrong, spread over the test, and
# the rest right, the last one among them; the kiosk's candidate answers every question right. A package
# that fails to score any one question gets another result from one of them.
KEYS = [4, 1, 3, 1, 2, 1, 3, 4, 2, 1, 3, 1, 4, 3, 2, 3, 4, 2, 3, 2, 3, 4, 2, 4]
WRONG = {2, 7, 11, 16, 20, 23}
PICKS = [key % 4 + 1 if number in WRONG else key for number, key in enumerate(KEYS, 1)]
RESULT = "Результат 18 баллов.     Ваша оценка  4  . "
ALL_RIGHT_RESULT = "Результат 24 баллов.     Ваша оценка  5  . "


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=20).stdout.strip()


def key(name):
    run("xdotool", "key", name)


def exec_line(entry):
    """The command of a desktop entry (ours carry no field codes)."""
    with open(entry, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("Exec="):
                return line[len("Exec="):].strip()
    raise Broken(f"{entry} has no Exec line")


def installed_command(command, program="/usr/bin/komptest"):
    """The entry's command must be the installed program, found on PATH as a session finds it."""
    found = shutil.which(command.split()[0])
    if found is None or os.path.realpath(found) != program:
        raise Broken(f"the command {command!r} is {found}, not the installed {program}")


def desktop_environment():
    """The test's environment as a desktop's: without the platform the tests choose, and without the
    tests' own PYTHONPATH, which is no desktop's and would reach Orca, a Python program."""
    return {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "PYTHONPATH")}


class Program:
    """The program started by a command line, and its accessibility tree. The session's bus is private to
    this run, so the one application named as the program's window is ours."""

    def __init__(self, command, environment):
        self.log = tempfile.NamedTemporaryFile("w+", prefix="komptest.", suffix=".log")
        self.process = subprocess.Popen(command, env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = wait_for("the program in the accessibility tree", self._find_app, 30)

    def _find_app(self):
        if self.process.poll() is not None:
            raise Broken(f"the program ended with exit code {self.process.returncode}: {self.output()}")
        # The application is named by its program name, its window by the title.
        return find_app(lambda app: any(window.name == TITLE for window in app))

    def output(self):
        self.log.seek(0)
        return self.log.read().strip()

    def all(self, role):
        return descendants(self.app, role)

    def find(self, role, name=None, prefix=None):
        return find(self.app, role, name, prefix)

    has = staticmethod(has_state)

    def button(self, name):
        return self.find(pyatspi.ROLE_PUSH_BUTTON, name)

    def focused_button(self, name):
        return self.has(button := self.button(name), pyatspi.STATE_FOCUSED) and button

    def focused_label(self, prefix):
        label = self.find(pyatspi.ROLE_LABEL, prefix=prefix)
        return self.has(label, pyatspi.STATE_FOCUSED) and label

    def focused(self):
        """The role and name of the focused node, or None."""
        for role in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL):
            for node in self.all(role):
                if self.has(node, pyatspi.STATE_FOCUSED):
                    return (node.getRoleName(), node.name)
        return None

    def question_text(self):
        return question_text(self.app)

    def options(self):
        return self.all(pyatspi.ROLE_RADIO_BUTTON)

    def showing_label(self, prefix):
        """The text of the showing label whose name starts with prefix. The result line is named by the
        whole result, the time after the score: its own text is the part before the time."""
        label = self.find(pyatspi.ROLE_LABEL, prefix=prefix)
        if not self.has(label, pyatspi.STATE_SHOWING):
            return False
        return label.name.split(" Время работы  ")[0] if prefix == "Результат " else label.name

    def kill(self):
        stop_process(self.process)


def check_russian_window(program, window):
    title = run("xprop", "-id", window, "_NET_WM_NAME").split(" = ", 1)[-1].strip('"')
    if title != TITLE:
        raise Broken(f"the window title is {title!r}")
    wait_for("the topic line", lambda: program.showing_label(TOPIC) == TOPIC)
    for variant in (1, 2, 3):
        if not program.has(program.button(f"Вариант {variant}"), pyatspi.STATE_SHOWING):
            raise Broken(f"no button Вариант {variant} in view")
    # The icon in the title bar and the task switcher, at every size the window carries.
    sizes = re.findall(r"Icon \((\d+ x \d+)\)", run("xprop", "-id", window, "_NET_WM_ICON"))
    if sizes != ["16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128"]:
        raise Broken(f"the window icons are {sizes}")
    print(f"window {window}: {title!r}, topic and variant buttons in view, icons {', '.join(sizes)}")


def take_test_by_keyboard(program, picks=PICKS, expected=RESULT, at_the_result=None, at_the_start=None):
    """Space on the focused Вариант 1, each question answered with Down and Space and left with Page Down,
    Tab to Результат and Space; then Tab to Очистить. at_the_start runs once question 1 is there,
    at_the_result once the result is."""
    wait_for("Вариант 1 focused", lambda: program.focused_button("Вариант 1"))
    key("space")
    wait_for("question 1", lambda: program.has(program.options()[0], pyatspi.STATE_SHOWING))
    if at_the_start:
        at_the_start()
    for number, pick in enumerate(picks, 1):
        options = program.options()
        wait_for(f"the focus on option 1 of question {number}",
                 lambda: program.has(options[0], pyatspi.STATE_FOCUSED))
        for _ in range(pick - 1):
            key("Down")
        key("space")
        wait_for(f"option {pick} of question {number} picked",
                 lambda: program.has(options[pick - 1], pyatspi.STATE_CHECKED))
        checked = [k for k, option in enumerate(options, 1) if program.has(option, pyatspi.STATE_CHECKED)]
        if checked != [pick]:
            raise Broken(f"question {number}: options {checked} are checked after picking {pick}")
        if number < len(picks):
            text = program.question_text()
            key("Next")
            wait_for(f"question {number + 1} after Page Down", lambda: program.question_text() != text)
    # Tab by Tab from the options, over the number strip and the question, to the now enabled Результат.
    tab_to(program, "Результат", 4)
    key("space")
    score = wait_for("the result", lambda: program.showing_label("Результат "))
    elapsed = program.showing_label("Время работы")
    print(f"a whole test by keyboard: {score!r} {elapsed!r}")
    if score != expected:
        raise Broken(f"the result reads {score!r}, not {expected!r}")
    # The result line takes the focus, where a key pressed by habit changes nothing.
    wait_for("the focus on the result line", lambda: program.focused_label("Результат "))
    key("space")
    time.sleep(0.5)
    if program.showing_label("Результат ") != score:
        raise Broken("a Space after the result did not leave it on the screen")
    if at_the_result:
        at_the_result()
    # "Очистить" is chosen on purpose, Tab by Tab.
    tab_to(program, "Очистить", 6)
    key("space")
    wait_for("Вариант 1 focused after Очистить", lambda: program.focused_button("Вариант 1"))


def tab_to(program, button, presses):
    """Presses Tab, each press waited for, until the button has the focus; at most presses times."""
    focus = program.focused()
    for _ in range(presses):
        if program.focused_button(button):
            break
        key("Tab")
        focus = wait_for("the focus moved by Tab", lambda previous=focus: (now := program.focused()) != previous and now)
    wait_for(f"{button} focused by Tab", lambda: program.focused_button(button))


def desktop():
    command = exec_line(APP_ENTRY)
    installed_command(command)
    # As a desktop starts it: the platform is Qt's choice, the locale not Russian.
    environment = desktop_environment()
    environment.update(LANG="C.UTF-8", LC_ALL="")
    program = Program(command.split(), environment)
    try:
        window = run(WINDOW_HELPER, str(program.app.get_process_id()), "30")
        check_russian_window(program, window)
        take_test_by_keyboard(program)
        closed = subprocess.run([WINDOW_HELPER, "--close", str(program.process.pid), "10"], capture_output=True,
                                text=True, timeout=30)
        if closed.returncode != 0:
            raise Broken(closed.stderr.strip())
        code = program.process.wait(10)
        if code != 0:
            raise Broken(f"exit code {code} after the window manager closed the window: {program.output()}")
        print("closed through the window manager: exit code 0")
    finally:
        program.kill()


class Session:
    """A login session's command run by Debian's X session script, as a display manager runs it; its
    log goes to the home directory."""

    def __init__(self, command, home, extra=None):
        installed_command(command.split()[0], SESSION_COMMAND)
        self.home = home
        environment = desktop_environment()
        environment.update(HOME=home, LANG="C.UTF-8", LC_ALL="", **(extra or {}))
        self.program = Program(["/etc/X11/Xsession", command], environment)

    def errors(self):
        errors = os.path.join(self.home, ".xsession-errors")
        if os.path.exists(errors):
            with open(errors) as log:
                print("--- .xsession-errors\n" + log.read(), file=sys.stderr)


def kiosk_window(program):
    """The window of the program found in the accessibility tree: it covers the screen and has the keyboard."""
    window = wait_for("the window in view", lambda: visible_window(program.app.get_process_id()), 30)
    screen = screen_size()
    try:
        wait_for("the window covering the screen", lambda: geometry(window) == [0, 0, *screen])
    except Broken:
        raise Broken(f"the window lies at {geometry(window)} on a screen of {screen}")
    # While the focus is PointerRoot (nothing has it yet) xdotool exits 1: that is "not yet".
    wait_for("the keyboard focus on the window", lambda: focused_window() == window)
    wait_for("Вариант 1 focused", lambda: program.focused_button("Вариант 1"))
    return window, geometry(window), screen


def kiosk():
    command = exec_line(SESSION_ENTRY)
    with tempfile.TemporaryDirectory(prefix="komptest-home.") as home:
        session = Session(command, home)
        program = session.program
        try:
            window, geometry, screen = kiosk_window(program)
            print(f"kiosk session {command!r}: window {geometry} on a screen of {screen}, keyboard focus on it")
            set_up_screen_saver()
            screen_saver_comes("at the choice of variant")

            def during_the_test():
                screen_stays_on("during a test")
                print(f"during a test: {SAVER_SECONDS * 3} s idle with the screen saver at {SAVER_SECONDS} s, "
                      "the window stayed in view")

            def at_the_result():
                screen_saver_comes("after the result")
                print(f"after the result: the screen saver covered the screen again after {SAVER_SECONDS} s idle")

            take_test_by_keyboard(program, KEYS, ALL_RIGHT_RESULT, at_the_result, during_the_test)
            if saver_timeout() != SAVER_SECONDS:
                raise Broken(f"xset q: the screen saver's timeout changed to {saver_timeout()}")
            # A program that is killed (a crash, the OOM killer) comes back with a fresh test.
            first = program.app.get_process_id()
            os.kill(first, signal.SIGKILL)
            program.app = wait_for("the program started again", lambda: (app := program._find_app()) and
                                   app.get_process_id() != first and app, 30)
            window, geometry, screen = kiosk_window(program)
            key("space")
            wait_for("a fresh test after Space", lambda: program.has(program.options()[0], pyatspi.STATE_SHOWING))
            print(f"killed by SIGKILL: the session started the program again (process {first} -> "
                  f"{program.app.get_process_id()}), window {geometry}, Space on Вариант 1 started a fresh test")
        except Broken:
            session.errors()
            raise
        finally:
            program.kill()


def orcas(session):
    """The Orca processes the session's command started (through its watch of the reader)."""
    def name(pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                return comm.read().strip()
        except OSError:
            return ""

    return [pid for pid in processes_below(session) if name(pid) == "orca"]


def orca_major():
    """Orca's major version, from its own --version."""
    found = re.search(r"(\d+)\.", run("orca", "--version"))
    return int(found.group(1)) if found else 0


def kiosk_screen_reader():
    command = exec_line(READER_SESSION_ENTRY)
    if command != SESSION_COMMAND + " --screen-reader":
        raise Broken(f"the screen reader's session runs {command!r}")
    with orca_to_ourselves(), tempfile.TemporaryDirectory(prefix="komptest-home.") as home:
        # Asked before the session starts: "orca --version" is an Orca process too, and the session's Orca,
        # seeing it, would take it for another screen reader and end at once.
        major = orca_major()
        speech = Speech(home, home)
        environment = dict(speech.environment)
        environment.pop("HOME")
        session = Session(command, home, environment)
        program = session.program
        heard = speech.heard
        try:
            kiosk_window(program)
            # Orca 43 and 48 say the topic with the button the focus rests on as the window comes up. Orca 51,
            # started by the session just before the program, says the window's title there and then nothing
            # of the focus the program had already given (measured on Debian testing; with Orca running first,
            # as on a desktop, it says the button and the topic): the title shows it reading the program.
            words = TOPIC.split(" : ", 1)[1] if major < 51 else TITLE
            wait_for(f"Orca speaking {words!r}", lambda: words in heard(), 60)
            readers = orcas(program.process.pid)
            if not readers:
                raise Broken("no Orca runs in the session")
            print(f"screen reader session {command!r}: Orca {major}, started by the session, spoke {words!r}")
            # Orca killed mid-test is started again by the session.
            for pid in readers:
                os.kill(int(pid), signal.SIGKILL)
            wait_for("Orca started again after it was killed",
                     lambda: any(pid not in readers for pid in orcas(program.process.pid)), 30)
            readers = orcas(program.process.pid)
            print(f"Orca killed ({len(readers)} started again by the session)")
        except Broken:
            session.errors()
            print("--- spoken\n" + heard(), file=sys.stderr)
            raise
        finally:
            program.kill()
            speech.stop()
        # The session ends with its reader.
        wait_for("Orca ending with the session", lambda: not any(os.path.exists(f"/proc/{pid}") for pid in readers), 15)


def main():
    case = sys.argv[1]
    return run_case(case, {"desktop": desktop, "kiosk": kiosk, "kiosk-screen-reader": kiosk_screen_reader}[case])


if __name__ == "__main__":
    sys.exit(main())
