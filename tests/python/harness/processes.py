# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The processes a test starts: their parents and children, faketime's wrapper and what it leaves, and
the end of a program the test started."""

import os
import signal
import subprocess

from harness.checks import Broken


def parent_of(pid):
    """The parent process of pid (faketime runs the program as its child), or None."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def children_of(pid):
    """The processes whose parent is pid."""
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit() and parent_of(entry) == pid]


def processes_below(pid):
    """Every process below pid, children first."""
    found = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
    return found + [below for child in found for below in processes_below(child)]


def stop_process(process):
    """Asks a process to end, and kills it after 10 s."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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
        for pid in children_of(process.pid) or [process.pid]:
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
