# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""end_program's checks seen to fire, on real programs under Debian's faketime: a program ended through
it leaves nothing behind; a faketime wrapper signalled itself (which end_program never does) leaves its
semaphore and shared memory, and end_program fails the test for them and removes them; objects of an
earlier wrapper under the pid of a program started directly fail nothing; a program that outlives its
signal fails the test too. Needs no display."""

import os
import signal
import subprocess
import sys
import unittest

from harness.checks import Broken, wait_for
from harness.processes import end_program, faketime_leftovers, parent_of


def sleep_under_faketime():
    """A sleep run by faketime's wrapper, once the wrapper has made its objects; the wrapper's process and
    the sleep's pid."""
    process = subprocess.Popen(["faketime", "-f", "+0 x1", "sleep", "60"])
    children = wait_for("faketime's program", lambda: [int(entry) for entry in os.listdir("/proc")
                                                       if entry.isdigit() and parent_of(entry) == process.pid])
    wait_for("faketime's semaphore and shared memory", lambda: faketime_leftovers(process.pid))
    return process, children[0]


class EndProgram(unittest.TestCase):
    def test_a_program_ended_through_it_leaves_nothing(self):
        process, _ = sleep_under_faketime()
        end_program(process)
        self.assertIsNotNone(process.poll())
        self.assertEqual(faketime_leftovers(process.pid), [])

    def test_a_wrapper_signalled_itself_fails_the_test(self):
        process, program = sleep_under_faketime()
        try:
            os.kill(process.pid, signal.SIGKILL)
            process.wait()
            with self.assertRaisesRegex(Broken, "faketime's wrapper left .*faketime_sem_"):
                end_program(process)
            # Removed, so that a later wrapper given the same pid starts.
            self.assertEqual(faketime_leftovers(process.pid), [])
        finally:
            os.kill(program, signal.SIGKILL)  # the wrapper's program, left without it
            for path in faketime_leftovers(process.pid):  # should the check have left them
                os.remove(path)

    def test_an_earlier_wrappers_objects_are_not_a_plain_programs(self):
        # A wrapper signalled in an earlier run left its objects under a pid that a program started
        # directly (no wrapper) now has: they are not this test's, and it does not fail for them.
        process = subprocess.Popen(["sleep", "60"])
        stale = [f"/dev/shm/sem.faketime_sem_{process.pid}", f"/dev/shm/faketime_shm_{process.pid}"]
        try:
            for path in stale:
                with open(path, "x"):
                    pass
            end_program(process)
            self.assertIsNotNone(process.poll())
            self.assertEqual(faketime_leftovers(process.pid), stale)
        finally:
            process.kill()
            process.wait()
            for path in stale:
                if os.path.exists(path):
                    os.remove(path)

    def test_a_program_that_outlives_its_signal_fails_the_test(self):
        process = subprocess.Popen([sys.executable, "-c", "import signal, time\n"
                                    "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                                    "print('ready', flush=True)\n"
                                    "time.sleep(60)"], stdout=subprocess.PIPE, text=True)
        self.assertEqual(process.stdout.readline().strip(), "ready")
        with self.assertRaisesRegex(Broken, "did not end within 1 s"):
            end_program(process, timeout=1)
        self.assertIsNotNone(process.poll())
        process.stdout.close()


if __name__ == "__main__":
    unittest.main()
