#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind candidate takes a test by keyboard with Orca, and the test checks what Orca speaks.

    orca_candidate.py KOMPTEST

Run by x11-session.sh --a11y (Xvfb, openbox, a private D-Bus with accessibility on). speech-dispatcher
gets a text-only output (its generic module appends every utterance to a file, libao's null driver stands
in for a sound device); Orca gets settings and a home of its own in a temporary folder. Each step waits
until speech-dispatcher has been given something to say; Orca's debug log, whose "SPEECH OUTPUT" lines come
with a lag, is read at the end and split into steps by time stamp; its "BRAILLE LINE" entries (braille is
on, with no display attached) tell what the braille line showed. What each step must bring is the
contract's (contract.py, beside this script), the same on Orca 43, 48 and 51. Every wait polls for a
condition with a deadline.
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

import contract
from harness.checks import Broken, wait_for
from harness.orca import Orca, orca_to_ourselves
from harness.processes import end_program
from harness.tree import descendants, process_app, question_text

# Orca says a role by the name AT-SPI gives it: a push button is a "push button" to AT-SPI 2.46 (Debian 12)
# and a "button" to 2.56 (Debian 13).
BUTTON = pyatspi.Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)
RADIO = pyatspi.Atspi.role_get_name(pyatspi.ROLE_RADIO_BUTTON)
# The keypad's keys by their keycodes (NumLock off): xdotool types a keysym with whatever modifiers the
# keymap wants for it, and on Debian testing that gives KP_Subtract with Alt (which Orca takes for another
# command). 79-81 are KP 7-9, 83-85 KP 4-6, 87-89 KP 1-3, 82 KP_Subtract, 104 KP_Enter.
KEYCODES = {"KP_Home": "79", "KP_Up": "80", "KP_Page_Up": "81", "KP_Prior": "81", "KP_Subtract": "82",
            "KP_Left": "83", "KP_Begin": "84", "KP_Right": "85", "KP_End": "87", "KP_Down": "88",
            "KP_Page_Down": "89", "KP_Next": "89", "KP_Enter": "104"}


def keys_sent(keys):
    return [KEYCODES.get(key, key) for key in keys]


INTERNAL = ["Panel1", "Panel2", "Panel3", "Lab1", "Lab2", "Lab3", "RichEdit1", "GroupBox1", "RadioButton",
            "Button1", "Button4", "Button5", "BForm1"]


class Whole(str):
    """A text that must be a whole utterance, not a part of one ("selected" is part of "not selected")."""


class Ending(str):
    """A text that ends an utterance, after nothing or after whole words other than "not": Orca 43 says an
    option's state and role apart from its name, Orca 48 and 51 after it in one utterance."""


def said_as(text, utterance):
    if isinstance(text, Whole):
        return utterance.rstrip(". ") == text
    if isinstance(text, Ending):
        said = utterance.rstrip(". ")
        before = said[:-len(text)].split()
        return said.endswith(text) and (not before or (said[:-len(text)].endswith(" ") and before[-1] != "not"))
    return contract.count(text, utterance) > 0


class Candidate:
    def __init__(self, orca, command):
        self.orca = orca
        # The test's environment carries the locale and the sanitizer options the program runs with.
        self.process = subprocess.Popen(command)
        self.app = wait_for("komptest in the accessibility tree", self._find_app, 30)
        self.steps = []
        self.ended = None  # when quit() ended the program: the last step's speech ends there

    def _find_app(self):
        return process_app(self.process)

    def all(self, role):
        return descendants(self.app, role)

    def question_text(self):
        return question_text(self.app)

    def shown_question(self):
        """Which question is on display, as the answer group's name says ("Вопрос 3 из 24. ...")."""
        for group in self.all(None):
            if group.getRole() != pyatspi.ROLE_TEXT and group.name.startswith("Вопрос "):
                return group.name
        raise Broken("no answer group named by its question")

    def focused_option(self):
        """The focused option's name: its text and its place among the four ("…, 2 из 4")."""
        return self.all(pyatspi.ROLE_RADIO_BUTTON)[self.focused_position() - 1].name

    def focused_position(self):
        """The focused option's place among the four, from 1."""
        for place, option in enumerate(self.all(pyatspi.ROLE_RADIO_BUTTON), 1):
            if option.getState().contains(pyatspi.STATE_FOCUSED):
                return place
        raise Broken("no option has the focus")

    def step(self, keys, expected, what, heard, pause=0.0, timeout=15, braille=()):
        """Presses the keys (pause seconds apart), waits until speech-dispatcher has been given the text
        heard, and records the texts Orca must have spoken, in this order, after the keys, and the texts
        its braille line must have shown. A text is found in an utterance or a braille line; a Whole text
        must be the utterance; a callable gives the text from the window once it is heard."""
        start = self.orca.mark()
        step = [now(), expected, what, list(braille), len(keys) <= 1]
        self.steps.append(step)
        for i, key in enumerate(keys):
            if i and pause:
                time.sleep(pause)
            subprocess.run(["xdotool", "key", *keys_sent([key])], check=True, timeout=10)
        try:
            wait_for(what, lambda: heard.search(self.orca.heard(start)) if isinstance(heard, re.Pattern)
                     else contract.normal(heard) in contract.normal(self.orca.heard(start)), timeout)
        except Broken:
            raise Broken(f"{what}: speech-dispatcher was not given {heard!r}, only {self.orca.heard(start)!r}")
        step[1] = [text() if callable(text) else text for text in expected]
        step[3] = [text() if callable(text) else text for text in braille]

    def press(self, what, *keys, timeout=10):
        """Presses keys (xdotool key's arguments) whose speech no step checks: from here on what Orca says
        belongs to them, not to the step before (which would count an option's place said after its keys
        as said twice). Presses under one name in a row make one stretch."""
        if not self.steps or self.steps[-1][2] != what:
            self.steps.append([now(), [], what, [], False])
        subprocess.run(["xdotool", "key", *keys_sent(keys)], check=True, timeout=timeout)

    def expect(self, state, keys, what, heard, pause=0.0, timeout=15, orca_says=(), **fields):
        """A step checked against the contract's state: its texts, with the fields filled in from the
        window once heard (a callable field is asked then), followed by what Orca says in its own words."""
        def texts(which):
            def fill():
                values = {name: value() if callable(value) else value for name, value in fields.items()}
                return contract.expected(state, **values)[which]
            return fill

        self.step(keys, [texts(0)] + list(orca_says), what, heard, pause, timeout, braille=[texts(1)])
        step = self.steps[-1]
        step[1] = [text for group in step[1] for text in (group if isinstance(group, list) else [group])]
        step[3] = [text for group in step[3] for text in (group if isinstance(group, list) else [group])]

    def display(self, keys, n, checked, what, pause=0.0):
        """A display of question n: which question it is and the whole question, once, then the focused
        option with its place among the four and whether it is checked (Orca's own words are English here,
        the test's locale being C); the braille line shows the option with its place and its state (Orca's
        "&=y" checked, "& y" not)."""
        state = Ending("selected " + RADIO if checked else "not selected " + RADIO)
        self.expect("display", keys, what, re.compile(f"Вопрос {n} из 24.*\n(.*\n)*(.*\\S )?(?<!not ){state}"),
                    pause, orca_says=[state], n=n, question=self.question_text, option=self.focused_text,
                    place=self.focused_position, mark="&=y" if checked else "& y")

    def focused_text(self):
        """The focused option's own text (its name without its place)."""
        name, place = self.focused_option(), f", {self.focused_position()} из 4"
        return name[:-len(place)] if name.endswith(place) else f"{name} (no {place!r} in the name)"

    def placed_option(self):
        """The focused option's name, which must end with its place among the four."""
        name, place = self.focused_option(), f", {self.focused_position()} из 4"
        return name if name.endswith(place) else f"{name} (no {place!r} in the name)"

    def result_text(self):
        """The result line's name: the score, the grade and the time taken."""
        for label in self.all(pyatspi.ROLE_LABEL):
            if label.name.startswith("Результат "):
                return label.name
        raise Broken("no result line")

    def result_shown(self):
        return any(label.name.startswith("Результат ") and label.getState().contains(pyatspi.STATE_SHOWING)
                   for label in self.all(pyatspi.ROLE_LABEL))

    def check(self):
        """What Orca spoke after each step's keys, before the next step's, from its log."""
        said = self.orca.spoken()
        shown = self.orca.braille_lines()
        ends = [stamp for stamp, *_ in self.steps[1:]] + [self.ended or float("inf")]
        missed = []
        for (begin, expected, what, braille, once), end in zip(self.steps, ends):
            texts = [text for stamp, text in said if begin <= stamp < end]
            # What the braille line shows after the keys: what they put there, or what it showed before
            # (Orca writes a line again only when it changes).
            # (Orca writes a line again only when it changes), up to 0.7 s into the next step: Orca 51 may put a
            # line there after the next key's speech has begun.
            lines = [text for stamp, text in shown if begin <= stamp < end + 0.7] or [
                text for stamp, text in shown if stamp < begin][-1:]
            print(f"{what}: {texts!r}")
            print(f"{what}, braille: {lines!r}")
            for text in braille:
                if not any(contract.count(text, line) for line in lines):
                    missed.append(f"{what}: the braille line did not show {text!r}: {lines!r}")
            # The program's texts of the step (plain texts, not Orca's words) are said once after one key, and
            # no braille line shows one twice.
            ours = [text for text in expected if type(text) is str]
            for text in ours:
                if once and contract.count(text, " | ".join(texts)) > 1:
                    missed.append(f"{what}: Orca said {text!r} more than once: {texts!r}")
                for line in lines:
                    if contract.count(text, line) > 1:
                        missed.append(f"{what}: the braille line showed {text!r} twice: {line!r}")
            # What the program put in the names for braille is said once after one key: an option's place,
            # a cell's place and state, the stored answer.
            spoken = " | ".join(texts)
            for told in re.findall(r"\d из 4|\d из 24\. Вопрос (?:не )?показан|Ответ не выбран|Выбран ответ", spoken):
                if once and spoken.count(told) > 1:
                    missed.append(f"{what}: Orca said {told!r} twice: {texts!r}")
            at, last = 0, None  # where the next text may be, and where the last one was
            for text in expected:
                # A state may share the utterance of the text before it (an option's name, to Orca 48).
                start = last if isinstance(text, Ending) and last is not None else at
                found = next((i for i in range(start, len(texts)) if said_as(text, texts[i])), None)
                if found is None:
                    missed.append(f"{what}: Orca did not speak {text!r} (in order {expected!r}): {texts!r}")
                    break
                at, last = found + 1, found
        # Every step is checked, so that one run shows every difference.
        if missed:
            raise Broken("\n".join(missed))
        return [text for _, text in said]

    def quit(self):
        """Ends the program, and under faketime the program below it first. What Orca says after that
        (of the next program, say) is no longer this one's."""
        if self.ended is None:
            self.ended = now()
        end_program(self.process)


def now():
    moment = datetime.datetime.now()
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def run(binary, work):
    orca = Orca(work)
    candidate = None
    try:
        candidate = Candidate(orca, [binary])
        heard, shown = contract.expected("window up")
        candidate.steps.append([0.0, heard, "window up", shown, True])
        wait_for("the window read", lambda: contract.normal(contract.TOPIC) in contract.normal(orca.heard()), 30)
        candidate.display(["space"], 1, False, "Space on Вариант 1")
        candidate.step(["space"], [Whole("selected")], "Space on the first option", "selected")
        candidate.display(["Next"], 2, False, "Page Down")
        candidate.display(["Prior"], 1, True, "Page Up, the answer stored")
        # Another option, and back: the option alone, never the question again (an arrow moves the check).
        option = dict(option=candidate.focused_text, place=candidate.focused_position)
        candidate.expect("next option", ["Down"], "Down to the second option", "2 из 4", mark="&=y", **option)
        candidate.expect("next option", ["Up"], "Up to the first option", "1 из 4", mark="&=y", **option)
        # Where Am I (the keypad's Enter): the option, its place among the four, its state.
        candidate.expect("where am I on an option", ["KP_Enter"], "Where Am I on an option", "1 из 4", mark="&=y",
                         **option)
        # The option's own text by word and by character (flat review's keypad 5, 6 and 3, NumLock off).
        # Entering flat review says the word at the start of the review (every Orca): waited for, so that it
        # is not taken for the next key's. Orca 48 was seen once to say an empty utterance first (in the
        # strip, Debian 13), the word then written garbled by speech-dispatcher's text module: the wait is
        # for the next utterance that is not empty; Orca's log is what the step is judged by.
        entered = re.compile(r"flat review\.?\n+.")
        candidate.step(["KP_Subtract"], ["Entering flat review"], "KP_Minus on an option: flat review", entered)
        candidate.step(["KP_Begin"], [lambda: candidate.focused_text().split()[0]], "KP_5: the option's first word",
                       candidate.focused_text().split()[0])
        candidate.step(["KP_Right"], [lambda: candidate.focused_text().split()[1]], "KP_6: its next word",
                       candidate.focused_text().split()[1])
        # (speech-dispatcher's text module may write a lone letter in another encoding: Orca's log tells.)
        candidate.step(["KP_Next"], [Whole(candidate.focused_text().split()[1][1])], "KP_3: the next character",
                       re.compile(r"\S"))
        candidate.step(["KP_Subtract"], ["Leaving flat review"], "KP_Minus on an option again", "Leaving flat review")
        # A cell reads its number, its place among the questions and whether it was shown, on the braille
        # line as in speech (Orca 43 and 51 put the strip's name before it there, Orca 48 the cell alone).
        candidate.expect("into the strip", ["Tab"], "Tab to the strip", "Вопрос показан", cell=1, shown="показан")
        # Flat review's line there: the cells by their numbers.
        candidate.step(["KP_Subtract"], ["Entering flat review"], "KP_Minus in the strip: flat review", entered)
        candidate.expect("strip in flat review", ["KP_Up"], "KP_8: the strip's line", "1 2 3")
        candidate.step(["KP_Subtract"], ["Leaving flat review"], "KP_Minus in the strip again", "Leaving flat review")
        candidate.expect("cell", ["Right"], "Right along the strip", "Вопрос показан", cell=2, shown="показан")
        candidate.expect("cell", ["Right"], "Right again", "Вопрос не показан", cell=3, shown="не показан")
        candidate.expect("cell", ["KP_Enter"], "Where Am I on a cell", "Вопрос не показан", cell=3, shown="не показан")
        candidate.display(["space"], 3, False, "Space on cell 3")
        candidate.expect("into the strip", ["Tab"], "Tab to the strip again", "Вопрос показан", cell=3, shown="показан")
        # The question box reads the whole question once, as the line at the caret (a line is a paragraph).
        question = candidate.question_text()
        candidate.expect("question box", ["Tab"], "Tab to the question box", question.split()[-1],
                         orca_says=[], question=question)

        # Orca's flat review (desktop layout, NumLock off): the keypad's 9 and 3 are Page Up and Page Down,
        # and they are Orca's, not the program's: the question stays. (When Orca answers a key late, Qt hands
        # it to the program all the same: a minus may land in the question box.)
        shown = candidate.shown_question()
        candidate.step(["KP_Subtract"], ["Entering flat review"], "KP_Minus: flat review", "flat review")
        candidate.step(["KP_Page_Down", "KP_Page_Down", "KP_Page_Up", "KP_Page_Down", "KP_Home"], [],
                       "Flat review by line and character", "", 0.5)
        time.sleep(1)
        candidate.step(["KP_Subtract"], ["Leaving flat review"], "KP_Minus again", "Leaving flat review")
        if candidate.shown_question() != shown:
            raise Broken(f"the keypad's Page keys of flat review paged the test: {candidate.shown_question()!r}")

        # Page Down at 0.3 s a press, from question 3 to 8: the last display is spoken whole.
        candidate.display(["Next"] * 5, 8, False, "Page Down five times, 0.3 s apart", 0.3)

        # Page Down at a blind candidate's pace, a press every 0.9 s from question 8 to 17: every display is
        # spoken, none silenced by the next.
        start = orca.mark()
        for n in range(9, 18):
            candidate.press("Page Down every 0.9 s", "Next")
            time.sleep(0.9)
        wait_for("question 17 spoken", lambda: "Вопрос 17 из 24." in orca.heard(start), 15)
        heard = orca.heard(start)
        silent = [n for n in range(9, 18) if f"Вопрос {n} из 24." not in heard]
        if silent:
            raise Broken(f"Page Down every 0.9 s: no speech for questions {silent}: {heard!r}")

        # Every other question shown with Page Down (each display puts the focus on an option).
        for n in range(18, 25):
            before = candidate.question_text()
            candidate.press("Page Down to question 24", "Next")
            wait_for(f"question {n}", lambda b=before: candidate.question_text() != b, 10)
        wait_for("Результат enabled", lambda: any(
            b.name == "Результат" and b.getState().contains(pyatspi.STATE_SENSITIVE)
            for b in candidate.all(pyatspi.ROLE_PUSH_BUTTON)), 10)

        # From the options: the strip, the question box, then Результат. The result puts the focus on the
        # result line, which a second Space leaves as it is.
        candidate.step(["Tab", "Tab", "Tab"], ["Результат " + BUTTON], "Tab to Результат", "Результат " + BUTTON.split()[0])
        candidate.expect("result", ["space"], "Space on Результат", "Время работы", result=candidate.result_text)
        candidate.press("Keys by habit after the result", "space", "Return", "KP_Enter", "Down")
        time.sleep(1)
        if not candidate.result_shown():
            raise Broken("keys pressed by habit after the result cleared it")
        # A display after the result: which question, the stored answer, the question.
        candidate.expect("display after the result", ["Prior"], "Page Up after the result", "Ответ не выбран", n=23,
                         answer="Ответ не выбран.", question=candidate.question_text)
        # The strip after the result, and a question answered before it: its stored answer.
        candidate.step(["Tab", "Tab", "Tab"], ["Номера вопросов panel", "23 из 24. Вопрос показан " + BUTTON],
                       "Tab past Очистить to the strip after the result", "Вопрос показан",
                       braille=["23 из 24. Вопрос показан " + BUTTON])
        candidate.expect("cell", ["Home"], "Home on the strip", "Вопрос показан", cell=1, shown="показан")
        candidate.expect("display after the result", ["space"], "Space on cell 1 after the result", "Выбран ответ", n=1,
                         answer="Выбран ответ: Устройство для работы с текстами.", question=candidate.question_text)
        candidate.step(["Tab", "Tab"], ["Очистить " + BUTTON], "Tab to Очистить", "Очистить " + BUTTON.split()[0])
        candidate.step(["space"], ["Вариант 1 " + BUTTON], "Space on Очистить", "Вариант 1 " + BUTTON)
        candidate.quit()
        first = candidate

        # The time limit ends a test while the focus rests on Очистить: the program's clocks and timers run
        # fifty times as fast, so its 30 minutes pass in 36 s, time to show every question and Tab there.
        start = orca.mark()
        candidate = Candidate(orca, ["faketime", "-f", "+0 x50", binary])
        wait_for("the window read again", lambda: BUTTON in orca.heard(start), 30)
        candidate.display(["space"], 1, False, "Space on Вариант 1, the time limit running")
        last = candidate.question_text()
        candidate.press("Page Down to question 24, 50 ms apart", "--delay", "50", *["Next"] * 23, timeout=30)
        wait_for("question 24", lambda: any(
            b.name == "Результат" and b.getState().contains(pyatspi.STATE_SENSITIVE)
            for b in candidate.all(pyatspi.ROLE_PUSH_BUTTON)) and candidate.question_text() != last, 20)
        candidate.step(["Tab", "Tab", "Tab", "Tab"], ["Очистить " + BUTTON], "Tab to Очистить", "Очистить " + BUTTON.split()[0])
        # Fifty times fast, the event loop's latency on a loaded machine reads as seconds: any second of the
        # 30th minute is the limit, never the 29th.
        candidate.expect("result", [], "The time limit, the focus on Очистить", "Время работы", timeout=60,
                         result=candidate.result_text)
        if "Время работы 00:30:" not in contract.normal(candidate.result_text()):
            raise Broken(f"the time limit's result is not of the 30th minute: {candidate.result_text()!r}")
        candidate.press("Space after the time limit", "space")
        time.sleep(1)
        if not candidate.result_shown():
            raise Broken("Space after the time limit cleared the result")
        candidate.quit()
        orca.stop()
        braille = orca.braille()
        everything = first.check() + candidate.check()
        if not any(re.search(r"Время работы  \d\d:\d\d:\d\d ", text) for text in everything):
            raise Broken("no elapsed time spoken")
        # Four presses were sent. Orca names the keypad's 3 and 9 by any of their X key names: Orca 43 both
        # "KP_Page_Up", Orca 48 and 51 "KP_Next" and "KP_Page_Up" (51 with no space after the colon).
        presses = orca.key_presses()
        if sum(key in ("KP_Page_Up", "KP_Page_Down", "KP_Prior", "KP_Next") for key in presses) < 4:
            raise Broken(f"the presses of the keypad's Page keys did not all reach Orca first: {presses!r}")
        # The braille line shows the result, both times, and the focused option with its state.
        results = [line for line in braille if "Результат 0 баллов." in line and "Время работы" in line]
        if not any("00:30:" in line for line in results) or len(results) < 2:
            raise Broken(f"the braille line did not show both results: {braille!r}")
        if not any("& y Устройство для работы с текстами" in line for line in braille):
            raise Broken(f"the braille line did not show the first option, unchecked: {braille!r}")
        # Orca 43 and 51 put the application's name (the program's, komptest) before the window's on the
        # braille line; nothing else of the program's own names is spoken or shown.
        for name in INTERNAL + ["komptest"]:
            for text in everything + [line.replace("komptest application", "") for line in braille]:
                if name in text:
                    raise Broken(f"Orca spoke the internal name {name}: {text!r}")
    finally:
        if candidate:
            candidate.quit()
        orca.stop()


def main():
    work = tempfile.mkdtemp(prefix="komptest-orca.")
    try:
        with orca_to_ourselves():
            run(sys.argv[1], work)
    except Broken as broken:
        print(f"FAIL: {broken}", file=sys.stderr)
        # Orca's own log, kept for a look at what it heard and said.
        if os.path.exists(os.path.join(work, "orca.log")):
            os.makedirs("artifacts", exist_ok=True)
            shutil.copy(os.path.join(work, "orca.log"), os.path.join("artifacts", "orca.log"))
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
