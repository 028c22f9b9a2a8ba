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
on, with no display attached) tell what the braille line showed. Every wait polls for a condition with
a deadline.
"""

import os
import datetime
import json
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_candidate import (Broken, descendants, end_program, orca_to_ourselves, process_app,  # noqa: E402
                             question_text, wait_for)

# A line of Orca's log: SPEECH OUTPUT: 'text' then, for a voice of its own, voice=name, then the voice.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?\{")
# A line of the braille display: BRAILLE LINE:  'text'.
BRAILLE = re.compile(r"BRAILLE LINE:  '(.*)'")
# Orca says a role by the name AT-SPI gives it: a push button is a "push button" to AT-SPI 2.46 (Debian 12)
# and a "button" to 2.56 (Debian 13).
BUTTON = pyatspi.Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)
RADIO = pyatspi.Atspi.role_get_name(pyatspi.ROLE_RADIO_BUTTON)
INTERNAL = ["Panel1", "Panel2", "Panel3", "Lab1", "Lab2", "Lab3", "RichEdit1", "GroupBox1", "RadioButton",
            "Button1", "Button4", "Button5", "BForm1"]


class Whole(str):
    """A text that must be a whole utterance, not a part of one ("selected" is part of "not selected")."""


class Ending(str):
    """A text that ends an utterance, after nothing or after whole words other than "not": Orca 43 says an
    option's state and role apart from its name, Orca 48 after it in one utterance."""


class OneOf(tuple):
    """Any one of several texts: what Orca 43 says apart, Orca 48 may say in one utterance. Looked for from
    the utterance of the text before it on, as an Ending is."""


def said_as(text, utterance):
    if isinstance(text, OneOf):
        return any(said_as(each, utterance) for each in text)
    if isinstance(text, Whole):
        return utterance.rstrip(". ") == text
    if isinstance(text, Ending):
        said = utterance.rstrip(". ")
        before = said[:-len(text)].split()
        return said.endswith(text) and (not before or (said[:-len(text)].endswith(" ") and before[-1] != "not"))
    return text in utterance


class Orca:
    """speech-dispatcher and Orca, each with its settings in work; spoken() is what Orca said so far."""

    def __init__(self, work):
        self.work = work
        home = os.path.join(work, "home")
        conf = os.path.join(work, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(os.path.join(work, "prefs"))
        # Orca's defaults: "Speak object position" off, as the program names each option with its place
        # (on, Orca would say the place a second time in its own words).
        with open(os.path.join(work, "prefs", "user-settings.conf"), "w") as settings:
            json.dump({"general": {}, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": {"profile": ["Default", "default"]}}}, settings)
        os.makedirs(os.path.join(work, "speechd-log"))
        os.makedirs(home)
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        with open(os.path.join(conf, "speechd.conf"), "w") as config:
            config.write('AddModule "text" "sd_generic" "text.conf"\nDefaultModule text\n'
                         'DefaultLanguage "ru"\nAudioOutputMethod "libao"\n')
        with open(os.path.join(conf, "modules", "text.conf"), "w") as module:
            spoken = os.path.join(work, "spoken.txt")
            module.write(f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {spoken}\"\n"
                         'GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                         # Orca 48 asks for the language of its locale (C): UTF-8 there too, or the module
                         # writes a question mark for every Cyrillic letter.
                         'GenericLanguage "c" "c" "utf-8"\n'
                         'AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')
        socket = os.path.join(work, "speechd.sock")
        self.env = dict(os.environ, HOME=home, GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LC_ALL="",
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        SPEECHD_ADDRESS="unix_socket:" + socket)
        self.speechd = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket, "-c", "unix_socket",
             "-L", os.path.join(work, "speechd-log")],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)
        self.spoken_file = spoken
        self.log = os.path.join(work, "orca.log")
        self.orca = subprocess.Popen(
            ["orca", "--enable", "braille", "-u", os.path.join(work, "prefs"), "--debug-file", self.log],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("Orca to start", lambda: "Screen reader on" in self.heard(), 30)

    def heard(self, start=0):
        """What speech-dispatcher has been given to say since offset start: it arrives at once, while
        Orca's own log is written with a lag, so the steps wait on this and check the log at the end."""
        try:
            with open(self.spoken_file, encoding="utf-8", errors="replace") as spoken:
                return spoken.read()[start:]
        except FileNotFoundError:
            return ""

    def mark(self):
        return len(self.heard())

    def spoken(self):
        """Orca's utterances from its debug log, each with its time stamp as a time of day in seconds."""
        said = []
        with open(self.log, encoding="utf-8", errors="replace") as log:
            for line in log:
                match = SPEECH.search(line)
                stamp = re.match(r"(\d\d):(\d\d):(\d\d\.\d+) - ", line)
                if match and stamp:
                    h, m, sec = stamp.groups()
                    said.append((int(h) * 3600 + int(m) * 60 + float(sec), match.group(1)))
        return said

    def braille(self):
        """The lines Orca put on the braille display, from its debug log (no display is attached)."""
        return [text for _, text in self.braille_lines()]

    def braille_lines(self):
        """The braille lines, each with its time stamp as a time of day in seconds."""
        shown = []
        with open(self.log, encoding="utf-8", errors="replace") as log:
            for line in log:
                match = BRAILLE.search(line)
                stamp = re.match(r"(\d\d):(\d\d):(\d\d\.\d+) - ", line)
                if match and stamp:
                    h, m, sec = stamp.groups()
                    shown.append((int(h) * 3600 + int(m) * 60 + float(sec), match.group(1)))
        return shown

    def window_its_own_prior(self, name):
        """Whether Orca spoke the window, when it came up, as a change of focus from the window itself."""
        frame = f"[frame: '{name}']"
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return any(f"_generate_frame for {frame}" in line and f"'priorObj': \"{frame}\"" in line for line in log)

    def key_presses(self):
        """The keys whose presses reached Orca (a key the program took first reaches it as a release only)."""
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return [match.group(1) for line in log
                    if (match := re.search(r"PROCESS ATSPI_KEY_PRESSED_EVENT: '(\S+)'", line))]

    def stop(self):
        for process in (self.orca, self.speechd):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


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
        for panel in self.all(pyatspi.ROLE_PANEL):
            if panel.name.startswith("Вопрос "):
                return panel.name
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
            subprocess.run(["xdotool", "key", key], check=True, timeout=10)
        try:
            wait_for(what, lambda: heard.search(self.orca.heard(start)) if isinstance(heard, re.Pattern)
                     else heard in self.orca.heard(start), timeout)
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
        subprocess.run(["xdotool", "key", *keys], check=True, timeout=timeout)

    def display(self, keys, n, checked, what, pause=0.0):
        """A display of question n: Orca says which question it is and the whole question, then the
        focused option with its place among the four and whether it is checked (Orca's own words are
        English here, the test's locale being C). The braille line shows the question, the option with
        its place and its state (Orca's "&=y" checked, "& y" not)."""
        state = Ending("selected " + RADIO if checked else "not selected " + RADIO)
        self.step(keys, [lambda: f"Вопрос {n} из 24. {self.question_text()}", self.placed_option, state],
                  what, re.compile(f"Вопрос {n} из 24.*\n(.*\n)*(.*\\S )?(?<!not ){state}"), pause,
                  braille=[lambda: f"Вопрос {n} из 24. ",
                           lambda: ("&=y " if checked else "& y ") + self.placed_option() + " " + RADIO])

    def placed_option(self):
        """The focused option's name, which must end with its place among the four."""
        name, place = self.focused_option(), f", {self.focused_position()} из 4"
        return name if name.endswith(place) else f"{name} (no {place!r} in the name)"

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
            lines = [text for stamp, text in shown if begin <= stamp < end]
            print(f"{what}: {texts!r}")
            print(f"{what}, braille: {lines!r}")
            for text in braille:
                if not any(text in line for line in lines):
                    missed.append(f"{what}: the braille line did not show {text!r}: {lines!r}")
            # What the program put in the names for braille is said once after one key: an option's place,
            # a cell's place and state, the stored answer.
            spoken = " | ".join(texts)
            for told in re.findall(r"\d из 4|\d из 24\. Вопрос (?:не )?показан|Ответ не выбран|Выбран ответ", spoken):
                if once and spoken.count(told) > 1:
                    missed.append(f"{what}: Orca said {told!r} twice: {texts!r}")
            at, last = 0, None  # where the next text may be, and where the last one was
            for text in expected:
                # A state may share the utterance of the text before it (an option's name, to Orca 48).
                start = last if isinstance(text, (Ending, OneOf)) and last is not None else at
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
        topic = "Тема : Основные устройства и программное обеспечение компьютера"
        window_up = [0.0, ["Компьютерное тестирование frame", topic, "Вариант 1 " + BUTTON], "window up",
                     ["Вариант 1 " + BUTTON], True]
        candidate.steps.append(window_up)
        wait_for("the window read", lambda: BUTTON in orca.heard(), 30)
        candidate.display(["space"], 1, False, "Space on Вариант 1")
        candidate.step(["space"], [Whole("selected")], "Space on the first option", "selected")
        candidate.display(["Next"], 2, False, "Page Down")
        candidate.display(["Prior"], 1, True, "Page Up, the answer stored")
        # Where Am I (the keypad's Enter): the option, its place among the four, its state.
        candidate.step(["KP_Enter"], [candidate.placed_option], "Where Am I on an option", "1 из 4",
                       braille=[lambda: "&=y " + candidate.placed_option()])
        # A cell reads its number, its place among the questions and whether it was shown, on the braille
        # line as in speech (Orca 43 puts the strip's name before it there, Orca 48 the cell alone).
        candidate.step(["Tab"], ["Номера вопросов panel", "1 из 24. Вопрос показан " + BUTTON], "Tab to the strip",
                       "Вопрос показан", braille=["1 из 24. Вопрос показан " + BUTTON])
        candidate.step(["Right"], ["2 из 24. Вопрос показан " + BUTTON], "Right along the strip", "Вопрос показан",
                       braille=["2 из 24. Вопрос показан " + BUTTON])
        candidate.step(["Right"], ["3 из 24. Вопрос не показан " + BUTTON], "Right again", "Вопрос не показан",
                       braille=["3 из 24. Вопрос не показан " + BUTTON])
        candidate.step(["KP_Enter"], ["3 из 24. Вопрос не показан " + BUTTON], "Where Am I on a cell",
                       "Вопрос не показан", braille=["3 из 24. Вопрос не показан " + BUTTON])
        candidate.display(["space"], 3, False, "Space on cell 3")
        candidate.step(["Tab"], ["Номера вопросов panel", "3 из 24. Вопрос показан " + BUTTON],
                       "Tab to the strip again", "Вопрос показан", braille=["3 из 24. Вопрос показан " + BUTTON])
        # The question box is read by its line at the caret, the first, then as a whole by its description.
        question = candidate.question_text()
        # Orca 48 may say the whole question with the role in one utterance, the line at the caret after it.
        candidate.step(["Tab"], [Ending("text"), OneOf((Whole(question), Ending(question + " text")))],
                       "Tab to the question box", question)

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
        candidate.step(["space"], ["Результат 0 баллов.     Ваша оценка  2  .  Время работы  "], "Space on Результат",
                       "Время работы")
        candidate.press("Keys by habit after the result", "space", "Return", "KP_Enter", "Down")
        time.sleep(1)
        if not candidate.result_shown():
            raise Broken("keys pressed by habit after the result cleared it")
        # A display after the result: which question, the question, the stored answer.
        candidate.step(["Prior"], ["Вопрос 23 из 24. Ответ не выбран", lambda: candidate.question_text()],
                       "Page Up after the result", "Ответ не выбран",
                       braille=[lambda: "Вопрос 23 из 24. Ответ не выбран. " + candidate.question_text().split()[0]])
        # The strip after the result, and a question answered before it: its stored answer.
        candidate.step(["Tab", "Tab", "Tab"], ["Номера вопросов panel", "23 из 24. Вопрос показан " + BUTTON],
                       "Tab past Очистить to the strip after the result", "Вопрос показан",
                       braille=["23 из 24. Вопрос показан " + BUTTON])
        candidate.step(["Home"], ["1 из 24. Вопрос показан " + BUTTON], "Home on the strip", "Вопрос показан",
                       braille=["1 из 24. Вопрос показан " + BUTTON])
        answer = "Вопрос 1 из 24. Выбран ответ: Устройство для работы с текстами."
        candidate.step(["space"], [answer, lambda: candidate.question_text()], "Space on cell 1 after the result",
                       "Выбран ответ", braille=[lambda: answer + " " + candidate.question_text().split()[0]])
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
        candidate.step([], ["Результат 0 баллов.     Ваша оценка  2  .  Время работы  00:30:"],
                       "The time limit, the focus on Очистить", "Время работы", timeout=60)
        candidate.press("Space after the time limit", "space")
        time.sleep(1)
        if not candidate.result_shown():
            raise Broken("Space after the time limit cleared the result")
        candidate.quit()
        orca.stop()
        # Orca 48 takes a window that comes up with nothing focused before it (a fresh session, the kiosk) for
        # its own prior object, and so leaves its description, the topic, unspoken; its braille line shows it.
        braille = orca.braille()
        if orca.window_its_own_prior("Компьютерное тестирование"):
            window_up[1].remove(topic)
            if not any(topic in line for line in braille):
                raise Broken(f"the topic was neither spoken nor on the braille line: {braille!r}")
        everything = first.check() + candidate.check()
        if not any(re.search(r"Время работы  \d\d:\d\d:\d\d ", text) for text in everything):
            raise Broken("no elapsed time spoken")
        # Four presses were sent. Orca names the keypad's 3 and 9 by any of their X key names: Orca 43 both
        # "KP_Page_Up", Orca 48 "KP_Next" and "KP_Page_Up".
        presses = orca.key_presses()
        if sum(key in ("KP_Page_Up", "KP_Page_Down", "KP_Prior", "KP_Next") for key in presses) < 4:
            raise Broken(f"the presses of the keypad's Page keys did not all reach Orca first: {presses!r}")
        # The braille line shows the result, both times, and the focused option with its state.
        results = [line for line in braille if "Результат 0 баллов." in line and "Время работы" in line]
        if not any("00:30:" in line for line in results) or len(results) < 2:
            raise Broken(f"the braille line did not show both results: {braille!r}")
        if not any("& y Устройство для работы с текстами" in line for line in braille):
            raise Broken(f"the braille line did not show the first option, unchecked: {braille!r}")
        for name in INTERNAL + ["komptest"]:
            for text in everything + braille:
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
