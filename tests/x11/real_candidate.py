#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A candidate at the real komptest binary: xdotool moves the pointer and types, the accessibility tree
(AT-SPI) tells what the window shows. Every wait polls for a condition with a deadline.

    real_candidate.py time-limit|midnight|close|clock-step|kiosk|unseen-controls|out-of-range-text-requests KOMPTEST

Run by x11-session.sh --a11y, which provides Xvfb, openbox and the accessibility bus (kiosk: with
--no-wm, no window manager).
"""

import re
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from harness.checks import Broken, run_case, wait_for
from harness.program import SCORE_PREFIX, TIME_PREFIX, Program, act, action_names, show_all_by_presses
from harness.x11 import focused_window, geometry, screen_size, xdotool


def elapsed_seconds(text):
    match = re.fullmatch(TIME_PREFIX + r"(\d\d):(\d\d):(\d\d) ", text)
    if not match:
        raise Broken(f"the elapsed time reads {text!r}")
    hours, minutes, seconds = map(int, match.groups())
    return hours * 3600 + minutes * 60 + seconds


def time_limit(binary):
    """Nobody presses Результат: 30 fake minutes after the start the result shows by itself."""
    program = Program(binary, "+0 x100")
    try:
        started = program.start(1)
        # Question 1 of variant 1 has the key 4: one right answer, chosen with a click on the option's line.
        options = [n for n in program.all(pyatspi.ROLE_RADIO_BUTTON)]
        program.click(options[3], dx=options[3].queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width - 10)
        wait_for("option 4 checked", lambda: options[3].getState().contains(pyatspi.STATE_CHECKED), 10)
        shown = wait_for("the result of the time limit", lambda: program.label(TIME_PREFIX), 120)
        took = time.monotonic() - started
        score = program.label(SCORE_PREFIX)
        print(f"the time limit gave the result {took:.1f} s after the start: {score!r} {shown!r}")
        # Never short of the limit. The clock runs 100 times fast, so the tens of milliseconds a loaded
        # machine (two cores, a sanitizer build beside) may take to run the timer's event read as seconds
        # more; a coarse timer would be up to half a second, fifty seconds here, off.
        if shown not in (TIME_PREFIX + f"00:30:0{s} " for s in "0123456789"):
            raise Broken(f"the time limit shows {shown!r}, not the 30 minutes")
        if score != "Результат 1 баллов.     Ваша оценка  2  . ":
            raise Broken(f"the score reads {score!r}")
        if program.sensitive(program.find(pyatspi.ROLE_PUSH_BUTTON, "Результат")):
            raise Broken("Результат is enabled although 23 questions were never shown")
        if not program.sensitive(program.find(pyatspi.ROLE_PUSH_BUTTON, "Очистить")):
            raise Broken("Очистить is not enabled after the result")
        program.end()
    finally:
        program.kill()


def midnight(binary):
    """A test started just before midnight and scored after it shows a short, positive elapsed time."""
    rate = 20
    # The faked clock began no later than our launch: the start fell before midnight if it came within 120
    # fake seconds (6 s) of the launch, which a loaded machine running sanitized builds needs. A machine too
    # busy even for that gets another launch or two.
    for attempt in range(1, 4):
        program = Program(binary, "@2026-12-21 23:58:00 x20")
        started = program.start(2)
        print(f"launch {attempt}: started {started - program.launched:.1f} s after launch")
        if rate * (started - program.launched) < 115:
            break
        program.close_window()
        program.kill()
    else:
        raise Broken("no start came soon enough after launch to cross midnight")
    try:
        text = program.question_text()
        for n in range(2, 25):
            program.click(program.cell(n))
            text = wait_for(f"question {n}", lambda previous=text: (t := program.question_text()) != previous and t, 10)
        result = wait_for("Результат enabled", lambda: (b := program.find(pyatspi.ROLE_PUSH_BUTTON, "Результат")) and program.sensitive(b) and b, 10)
        # The program's clock started no earlier than it appeared: wait until it is past midnight for sure.
        wait_for("midnight", lambda: rate * (time.monotonic() - program.seen) > 135, 10)
        program.click(result)
        shown = wait_for("the result", lambda: program.label(TIME_PREFIX), 10)
        bound = rate * (time.monotonic() - program.launched)
        seconds = elapsed_seconds(shown)
        print(f"elapsed across midnight: {shown!r} ({seconds} s; at most {bound:.0f} s can have passed)")
        if not 0 < seconds <= bound:
            raise Broken(f"the elapsed time {shown!r} is not the true time of a test shorter than {bound:.0f} s")
        score = program.label(SCORE_PREFIX)
        if score != "Результат 0 баллов.     Ваша оценка  2  . ":
            raise Broken(f"the score reads {score!r}")
        program.end()
    finally:
        program.kill()


def close(binary):
    """The window manager closes the window during a test: the run ends at once, exit code 0."""
    program = Program(binary, "+0 x100")
    try:
        started = program.start(3)
        # Under this clock the time limit would come 18 s after the start; the run must end long before.
        code = program.close_window()
        print(f"closed {time.monotonic() - started:.1f} s after the start; exit code {code}")
        if code != 0:
            raise Broken(f"komptest ended with exit code {code}")
    finally:
        program.kill()


def clock_step(binary):
    """The wall clock is stepped an hour on during a test, the monotonic clock runs on: the elapsed time
    shown is the true one, counted on the clock the timers run on."""
    with tempfile.NamedTemporaryFile("w", prefix="komptest-clock.", suffix=".rc") as stamp:
        stamp.write("+0\n")
        stamp.flush()
        program = Program(binary, None, {
            "LD_PRELOAD": "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
            "FAKETIME_TIMESTAMP_FILE": stamp.name, "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"})
        try:
            started = program.start(1)
            text = program.question_text()
            for n in range(2, 25):
                program.click(program.cell(n))
                text = wait_for(f"question {n}", lambda previous=text: (t := program.question_text()) != previous and t, 10)
            result = wait_for("Результат enabled", lambda: (b := program.find(pyatspi.ROLE_PUSH_BUTTON, "Результат")) and program.sensitive(b) and b, 10)
            with open(stamp.name, "w") as step:
                step.write("+3600\n")
            program.click(result)
            shown = wait_for("the result", lambda: program.label(TIME_PREFIX), 10)
            bound = time.monotonic() - started + 2
            seconds = elapsed_seconds(shown)
            print(f"elapsed with the wall clock stepped an hour on: {shown!r} ({seconds} s; at most {bound:.0f} s passed)")
            if not 0 <= seconds <= bound:
                raise Broken(f"the elapsed time {shown!r} is not the true time of a test shorter than {bound:.0f} s")
            program.end()
        finally:
            program.kill()


def kiosk(binary):
    """No window manager, as in an exam kiosk: the window covers the screen and has the keyboard from the
    start, so Space on the focused Вариант 1 starts a test without any click."""
    program = Program(binary, None)
    try:
        window = wait_for("the window mapped", program.unmanaged_x_window, 30)
        screen = screen_size()
        try:
            wait_for("the window covering the screen", lambda: geometry(window) == [0, 0, *screen], 10)
        except Broken:
            raise Broken(f"the window lies at {geometry(window)} on a screen of {screen}")
        wait_for("the keyboard focus on the window", lambda: focused_window() == window, 10)
        button = wait_for("Вариант 1 focused", lambda: (b := program.find(pyatspi.ROLE_PUSH_BUTTON, "Вариант 1")) and b.getState().contains(pyatspi.STATE_FOCUSED) and b, 10)
        xdotool("key", "space")
        wait_for("the test panel after Space", lambda: program.showing(program.cell(1)), 10)
        print(f"kiosk: window {geometry(window)} on a screen of {screen}, focused; Space on {button.name!r} started a test")
    finally:
        program.kill()


def ask_everything(node, what):
    """Every action the node offers, and a focus request: a control the candidate cannot see offers none,
    reports itself not showing and does not take the focus."""
    if Program.showing(node):
        raise Broken(f"{what} reports itself showing")
    names = action_names(node)
    if names:
        raise Broken(f"{what} offers the actions {names}")
    node.queryComponent().grabFocus()
    if node.getState().contains(pyatspi.STATE_FOCUSED) or node.getState().contains(pyatspi.STATE_FOCUSABLE):
        raise Broken(f"{what} took or offers the focus")


def unseen_controls(binary):
    """An assistive client's requests to controls the candidate cannot see: the hidden cells and options at
    the choice of variant, the variant buttons under the test panel. None acts, none takes the focus."""
    program = Program(binary, "+0 x1")
    try:
        wait_for("the window mapped", program.x_window, 30)
        wait_for("the variant button", lambda: program.showing(program.find(pyatspi.ROLE_PUSH_BUTTON, "Вариант 1")), 10)
        ask_everything(program.cell(5), "hidden cell 5")
        # A client that keeps its own picture of the screen is told when the test panel covers the variant
        # buttons, and when clearing uncovers them.
        showing = []

        def heard_showing(event):
            try:
                showing.append((event.source.name, event.detail1))
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(heard_showing, "object:state-changed:showing")

        def told(value):
            GLib.MainContext.default().iteration(False)
            return all((f"Вариант {v}", value) in showing for v in (1, 2, 3))

        program.start(1)
        wait_for("the covered variant buttons reported not showing", lambda: told(0), 10)
        for v in (1, 2, 3):
            ask_everything(program.find(pyatspi.ROLE_PUSH_BUTTON, f"Вариант {v}"), f"Вариант {v} under the test panel")
        if any(node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) for node in program.all()):
            raise Broken("a message box is open")
        if program.cell(5).getState().contains(pyatspi.STATE_VISITED):
            raise Broken("cell 5 is marked shown in a test that showed question 1 only")
        if program.sensitive(program.find(pyatspi.ROLE_PUSH_BUTTON, "Результат")):
            raise Broken("Результат is enabled after one question shown")
        act(show_all_by_presses(program), "Press")
        wait_for("the first result", lambda: program.label(SCORE_PREFIX), 10)
        if not act(program.find(pyatspi.ROLE_PUSH_BUTTON, "Очистить"), "Press"):
            raise Broken("Очистить offers no Press after the result")
        wait_for("the choice of variant", lambda: not program.showing(program.cell(1)), 10)
        wait_for("the uncovered variant buttons reported showing", lambda: told(1), 10)
        pyatspi.Registry.deregisterEventListener(heard_showing, "object:state-changed:showing")

        # After clearing: the answer group lies hidden with the test panel.
        for k, option in enumerate(program.all(pyatspi.ROLE_RADIO_BUTTON), 1):
            ask_everything(option, f"hidden option {k}")
        program.start(2)
        act(show_all_by_presses(program), "Press")
        score = wait_for("the second result", lambda: program.label(SCORE_PREFIX), 10)
        print(f"after requests to hidden options, a test with nothing answered reads {score!r}")
        if score != "Результат 0 баллов.     Ваша оценка  2  . ":
            raise Broken(f"the score reads {score!r}")
        program.end()
    finally:
        program.kill()


def out_of_range_text_requests(binary):
    """Text requests a faulty or hostile client sends straight over the bus, with offsets and lengths out of
    every range, to every object that offers text: each is answered at once, the program runs on, and the
    question on screen is as it was."""
    program = Program(binary, "+0 x1")
    try:
        program.start(1)
        question = program.question_text()
        huge = 2147483647
        requests = {
            "EditableText.CutText(1, -2)": lambda node: node.queryEditableText().cutText(1, -2),
            "EditableText.DeleteText(-5, huge)": lambda node: node.queryEditableText().deleteText(-5, huge),
            "EditableText.InsertText(huge, 'x', 1)": lambda node: node.queryEditableText().insertText(huge, "x", 1),
            "Text.GetText(-3, huge)": lambda node: node.queryText().getText(-3, huge),
            "Text.SetSelection(0, -1, huge)": lambda node: node.queryText().setSelection(0, -1, huge),
            "Text.GetTextAtOffset(huge, line)": lambda node: node.queryText().getTextAtOffset(
                huge, pyatspi.TEXT_BOUNDARY_LINE_START),
            "Text.GetCharacterExtents(huge)": lambda node: node.queryText().getCharacterExtents(huge, 0),
            "Text.GetOffsetAtPoint(far away)": lambda node: node.queryText().getOffsetAtPoint(huge // 2, -huge // 2, 0),
            "Text.GetRangeExtents(0, huge)": lambda node: node.queryText().getRangeExtents(0, huge, 0),
            "Text.GetRangeExtents(-huge, 1)": lambda node: node.queryText().getRangeExtents(-huge, 1, 0),
            "Text.GetBoundedRanges(a huge rectangle)": lambda node: node.queryText().getBoundedRanges(
                0, 0, huge, huge, 0, pyatspi.TEXT_CLIP_NONE, pyatspi.TEXT_CLIP_NONE),
            # Qt's bridge would size the text to the length given (4 GiB) before it asks the object.
            "EditableText.InsertText(0, 'x', huge)": lambda node: node.queryEditableText().insertText(0, "x", huge),
        }
        asked = 0
        for node in [program.app] + program.all():
            try:
                node.queryText()
            except NotImplementedError:
                continue
            role = node.getRoleName()  # asked now: a program held by a request answers nothing after it
            for what, request in requests.items():
                began = time.monotonic()
                try:
                    request(node)
                except NotImplementedError:
                    continue
                except Exception as error:  # an error answer is as good as a harmless value
                    if "reply" in str(error):
                        raise Broken(f"{what} on the {role} got no answer: {error}")
                took = time.monotonic() - began
                asked += 1
                if took > 1.0:
                    raise Broken(f"{what} on the {role} took {took:.1f} s to answer")
                if program.process.poll() is not None:
                    raise Broken(f"{what} on the {role} ended the program ({program.process.returncode})")
        print(f"{asked} text requests out of range answered at once")
        if asked < len(requests):
            raise Broken(f"only {asked} requests reached an object with text")
        if program.question_text() != question:
            raise Broken(f"the question box reads {program.question_text()!r}, not {question!r}")
        act(show_all_by_presses(program), "Press")
        wait_for("the result", lambda: program.label(SCORE_PREFIX), 10)
        program.end()
    finally:
        program.kill()


def main():
    case, binary = sys.argv[1], sys.argv[2]
    cases = {"time-limit": time_limit, "midnight": midnight, "close": close, "clock-step": clock_step,
             "kiosk": kiosk, "unseen-controls": unseen_controls,
             "out-of-range-text-requests": out_of_range_text_requests}
    return run_case(case, cases[case], binary)


if __name__ == "__main__":
    sys.exit(main())
