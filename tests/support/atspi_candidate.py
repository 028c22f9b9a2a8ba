# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the scripted candidates at the real program share (tests/x11, tests/a11y, debian/tests): a wait
for a condition with a deadline, the program found on the accessibility bus, and the walk of its
accessibility tree (pyatspi)."""

import contextlib
import fcntl
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


class Broken(Exception):
    """A check failed; the text says what was seen."""


def wait_for(what, condition, timeout=10):
    """Polls condition until it returns something true; that value, or Broken after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Broken("gave up waiting for " + what)
        time.sleep(0.05)


def parent_of(pid):
    """The parent process of pid (faketime runs the program as its child), or None."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def faketime_leftovers(pid):
    """What faketime's wrapper of process pid left in /dev/shm: its semaphore and shared memory, named by
    its pid. It removes them once its program has ended; signalled itself, it leaves them, and a later
    wrapper given the same pid (they wrap at 32768) refuses to start: "sem_open: File exists"."""
    return [path for path in (f"/dev/shm/sem.faketime_sem_{pid}", f"/dev/shm/faketime_shm_{pid}")
            if os.path.exists(path)]


def is_faketime(process):
    """Whether the test started process as faketime's wrapper."""
    args = process.args if isinstance(process.args, (list, tuple)) else [process.args]
    return os.path.basename(os.fspath(args[0])) == "faketime"


def end_program(process, signum=signal.SIGTERM, timeout=10):
    """Ends a program the test started, directly or under faketime: the program is signalled, never
    faketime's wrapper above it, which then ends by itself and cleans up. A wrapper that does not end is
    killed, what it left is removed, and the test fails; so does a wrapper that left its objects. Objects
    named by the pid of a process that is no wrapper are another, earlier wrapper's: not this test's."""
    wrapper = is_faketime(process)
    if process.poll() is None:
        children = [int(entry) for entry in os.listdir("/proc") if entry.isdigit() and parent_of(entry) == process.pid]
        for pid in children or [process.pid]:
            try:
                os.kill(pid, signum)
            except ProcessLookupError:
                pass  # ended meanwhile
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            for path in faketime_leftovers(process.pid) if wrapper else []:
                os.remove(path)
            raise Broken(f"process {process.pid} did not end within {timeout} s of its program's signal")
    left = faketime_leftovers(process.pid) if wrapper else []
    if left:
        for path in left:
            os.remove(path)
        raise Broken(f"faketime's wrapper left {left}")


def find_app(matches):
    """The first application on the accessibility bus for which matches(app) is true, or None while there
    is none. An application that goes while it is asked (pyatspi then raises GLib's error for the vanished
    object) is not the one; any other error is a fault of the caller and goes through."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        try:
            if matches(app):
                return app
        except GLib.GError:
            continue
    return None


def process_app(process, name=None):
    """The application of a process started by the candidate, directly or under faketime (which runs the
    program as its child), with that name if one is given; None while there is none."""
    def started(app):
        pid = app.get_process_id()
        return (name is None or app.name == name) and process.pid in (pid, parent_of(pid))

    return find_app(started)


def question_text(app):
    """The whole text of the question box, the program's one text object."""
    text = find(app, pyatspi.ROLE_TEXT).queryText()
    return text.getText(0, text.characterCount)


def descendants(node, role=None):
    """Every object below node, or every one of role, in tree order. A display replaces the answer group's
    objects: one that goes while the walk passes is left out."""
    found = []

    def walk(parent):
        try:
            children = [child for child in parent if child is not None]
        except GLib.GError:
            return
        for child in children:
            try:
                if role is None or child.getRole() == role:
                    found.append(child)
            except GLib.GError:
                continue
            walk(child)

    walk(node)
    return found


def find(node, role, name=None, prefix=None):
    """The first object of role below node with that name, or whose name starts with prefix; None if none."""
    for child in descendants(node, role):
        if (name is None or child.name == name) and (prefix is None or child.name.startswith(prefix)):
            return child
    return None


def has_state(node, state):
    return node is not None and node.getState().contains(state)


def run_case(case, check, *arguments):
    """Runs one case: PASS with its name, or FAIL with what was seen; the exit code for the test."""
    try:
        check(*arguments)
    except Broken as broken:
        print(f"FAIL {case}: {broken}", file=sys.stderr)
        return 1
    print(f"PASS {case}")
    return 0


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
