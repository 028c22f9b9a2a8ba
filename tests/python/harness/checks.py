# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A failed check, a wait for a condition with a deadline, and a case run to its verdict."""

import sys
import time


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
            raise Broken(f"gave up waiting for {what} after {timeout} s")
        time.sleep(0.05)


def run_case(case, check, *arguments):
    """Runs one case: PASS with its name, or FAIL with what was seen; the exit code for the test."""
    try:
        check(*arguments)
    except Broken as broken:
        print(f"FAIL {case}: {broken}", file=sys.stderr)
        return 1
    print(f"PASS {case}")
    return 0
