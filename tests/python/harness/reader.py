# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in screen reader: it registers for the events a screen reader listens to (focus, object and
window events) on the accessibility bus, so that a Qt program sends them, and counts what arrives without
asking the program anything back (a question would add work of its own to what the benchmarks measure).

    python3 -m harness.reader                  prints "listening" once registered; on SIGTERM prints
                                               "events=N" and ends
    python3 -m harness.reader COMMAND [ARGS]   runs the command once registered and ends with its exit
                                               status

Run with Debian's system Python (python3-pyatspi), inside a session with an accessibility bus
(tests/support/x11-session.sh --a11y).
"""

import os
import signal
import subprocess
import sys
import threading

import pyatspi

EVENTS = ["focus:", "object:", "window:", "document:"]
received = 0


def on_event(event):
    global received
    received += 1


def stop(*_):
    pyatspi.Registry.stop()


def main():
    # The bus library warns of every event whose sender is gone by the time it arrives; the command's
    # own output stays.
    errors = os.dup(2)
    os.dup2(os.open(os.devnull, os.O_WRONLY), 2)
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    if len(sys.argv) > 1:
        status = []

        def run():
            status.append(subprocess.call(sys.argv[1:], stderr=errors))
            pyatspi.Registry.stop()

        threading.Thread(target=run, daemon=True).start()
        pyatspi.Registry.start()
        return status[0] if status else 1
    signal.signal(signal.SIGTERM, stop)
    print("listening", flush=True)
    try:
        pyatspi.Registry.start()
    finally:
        print(f"events={received}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
