# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Orca, the screen reader, in a test: one at a time per user, with settings and a home of its own and
speech-dispatcher writing text; what it was given to say, and what its debug log tells it spoke, showed
on the braille line and took as its own keys."""

import contextlib
import fcntl
import json
import os
import re
import subprocess

from harness.checks import Broken, wait_for
from harness.processes import stop_process
from harness.speech import Speech

# A line of Orca's log: SPEECH OUTPUT: 'text' then, for a voice of its own, voice=name, then the voice.
# Orca 43 logs a review's word or line with its voice in a list ('text'[{...}]).
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?\[?\{")
# A line of the braille display: BRAILLE LINE:  'text'.
BRAILLE = re.compile(r"BRAILLE LINE:  '(.*)'")
STAMP = re.compile(r"(\d\d):(\d\d):(\d\d\.\d+) - ")


class Orca:
    """speech-dispatcher and Orca, each with its settings in work; spoken() is what Orca said so far."""

    def __init__(self, work):
        self.work = work
        os.makedirs(os.path.join(work, "prefs"))
        # Orca's defaults: "Speak object position" off, as the program names each option with its place
        # (on, Orca would say the place a second time in its own words).
        with open(os.path.join(work, "prefs", "user-settings.conf"), "w") as settings:
            json.dump({"general": {}, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": {"profile": ["Default", "default"]}}}, settings)
        self.speech = Speech(work, os.path.join(work, "home"), LANG="C.UTF-8", LC_ALL="")
        # Orca is a Python program of the system's: the tests' PYTHONPATH is none of its business (reaching
        # the kiosk session's Orca, it was seen to outlive the session).
        self.env = dict({k: v for k, v in os.environ.items() if k != "PYTHONPATH"}, **self.speech.environment)
        self.log = os.path.join(work, "orca.log")
        self.orca = subprocess.Popen(
            ["orca", "--enable", "braille", "-u", os.path.join(work, "prefs"), "--debug-file", self.log],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("Orca to start", lambda: "Screen reader on" in self.heard(), 30)

    def heard(self, start=0):
        """What speech-dispatcher has been given to say since offset start: it arrives at once, while
        Orca's own log is written with a lag, so the steps wait on this and check the log at the end."""
        return self.speech.heard(start)

    def mark(self):
        return self.speech.mark()

    def logged(self, pattern):
        """The texts of the log's lines that pattern finds, each with its time stamp as a time of day in
        seconds."""
        found = []
        with open(self.log, encoding="utf-8", errors="replace") as log:
            for line in log:
                match = pattern.search(line)
                stamp = STAMP.match(line)
                if match and stamp:
                    h, m, sec = stamp.groups()
                    found.append((int(h) * 3600 + int(m) * 60 + float(sec), match.group(1)))
        return found

    def spoken(self):
        """Orca's utterances from its debug log, each with its time stamp as a time of day in seconds."""
        return self.logged(SPEECH)

    def braille(self):
        """The lines Orca put on the braille display, from its debug log (no display is attached)."""
        return [text for _, text in self.braille_lines()]

    def braille_lines(self):
        """The braille lines, each with its time stamp as a time of day in seconds."""
        return self.logged(BRAILLE)

    def key_presses(self):
        """The keys whose presses reached Orca (a key the program took first reaches it as a release only)."""
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return [match.group(1) for line in log
                    if (match := re.search(r"PROCESS ATSPI_KEY_PRESSED_EVENT: ?'(\S+)'", line))]

    def stop(self):
        stop_process(self.orca)
        self.speech.stop()


def running_orcas():
    """Every Orca of this user that runs (a zombie waiting to be reaped does not)."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    alive = []
    for pid in found.stdout.split():
        try:
            with open(f"/proc/{pid}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] != "Z":
                    alive.append(pid)
        except OSError:
            pass  # ended while we looked
    return alive


@contextlib.contextmanager
def orca_to_ourselves():
    """Orca allows one of it per user: every screen-reader test of this tree and of others on the machine
    takes turns through one lock (in /tmp, whatever TMPDIR the test runner set), and an Orca already running
    (another build's, or one in a chroot, whose processes the machine's own pgrep sees) is waited out."""
    with open(f"/tmp/komptest-orca-{os.getuid()}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            wait_for("no other Orca of this user", lambda: not running_orcas(), 300)
        except Broken:
            raise Broken(f"another Orca of this user runs (process {' '.join(running_orcas())}); Orca allows one")
        yield
