# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The accessibility bus's paste (EditableText.PasteText) into the question box of the real program, from
a clipboard owner that gives the box's room, one character more, 5 MB, or never answers: each answered
within 1 s, the next request too, the box never past its 4,096 characters, the program's memory back
within 5 MB and nothing of the test changed.

    bus_paste.py KOMPTEST SELECTION_PEER

Run by x11-session.sh --a11y, which provides Xvfb, openbox and the accessibility bus.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from harness.checks import Broken, run_case, wait_for
from harness.processes import end_program
from harness.tree import descendants, find, has_state, process_app, question_text

LIMIT = 4096
ANSWER_S = 1.0
MEMORY_SLACK = 5 * 1024 * 1024
FIVE_MEGABYTES = 5 * 1024 * 1024 // 2  # characters of two bytes of UTF-8


def resident(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def test_state(app):
    """What the candidate has done: which cells are shown, which option is checked."""
    cells = [cell.name for cell in descendants(app, pyatspi.ROLE_PUSH_BUTTON) if " из 24" in cell.name]
    options = [option.name for option in descendants(app, pyatspi.ROLE_RADIO_BUTTON)
               if has_state(option, pyatspi.STATE_CHECKED)]
    return cells, options


def check(binary, peer_binary):
    environment = dict(os.environ)
    if "ASAN_OPTIONS" in environment:
        # AddressSanitizer keeps freed blocks resident (its quarantine): 18 MB after a paste that waited for
        # a silent owner, 8 KB without it. Memory is the program's own here.
        environment["ASAN_OPTIONS"] += ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    program = subprocess.Popen([binary], env=environment)
    try:
        app = wait_for("the program on the bus", lambda: process_app(program), 20)
        find(app, pyatspi.ROLE_PUSH_BUTTON, "Вариант 1").queryAction().doAction(0)
        box = wait_for("the question box", lambda: find(app, pyatspi.ROLE_TEXT))
        before = question_text(app)
        room = LIMIT - len(before)
        state = test_state(app)
        # A first round that pastes nothing makes what the first paste makes once (the bridge's replies, the
        # box's objects on the bus), which is not the owner's.
        for name, owned, expected in (("warming up", "0", len(before)), ("warming up silent", "silent", len(before)),
                                      ("never answers", "silent", len(before)), ("the room", str(room), LIMIT),
                                      ("one over", str(room + 1), LIMIT), ("5 MB", str(FIVE_MEGABYTES), LIMIT)):
            memory = resident(program.pid)
            peer = subprocess.Popen([peer_binary, "CLIPBOARD", owned], stdout=subprocess.PIPE)
            try:
                if peer.stdout.readline().strip() != b"ready":
                    raise Broken(f"{name}: the owner did not take the clipboard")
                started = time.monotonic()
                try:
                    box.queryEditableText().pasteText(len(before))
                    pasted = time.monotonic() - started
                    text = question_text(app)
                except GLib.GError as error:
                    raise Broken(f"{name}: no answer after {time.monotonic() - started:.2f} s: {error}")
                answered = time.monotonic() - started
            finally:
                peer.kill()
                peer.wait()
            grown = resident(program.pid) - memory
            print(f"{name}: pasted in {pasted:.2f} s, the next request answered after {answered:.2f} s, "
                  f"{len(text)} characters, memory {grown / 1024:+.0f} KB")
            if pasted > ANSWER_S or answered - pasted > ANSWER_S:
                raise Broken(f"{name}: held the program {pasted:.2f} s, then {answered - pasted:.2f} s")
            if len(text) != expected or not text.startswith(before):
                raise Broken(f"{name}: the box holds {len(text)} characters, not {expected}")
            if test_state(app) != state:
                raise Broken(f"{name}: the test changed")
            if grown > MEMORY_SLACK and not name.startswith("warming"):
                raise Broken(f"{name}: memory grew {grown} bytes")
            # Back to the question alone, for the next owner.
            box.queryEditableText().deleteText(len(before), len(text))
    finally:
        end_program(program)


def main():
    return run_case("bus-paste", check, sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
