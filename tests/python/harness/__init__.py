# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the scripted candidates, the bus peers and the benchmarks at the real program share (tests/x11,
tests/a11y, debian/tests, bench): the checks and their waits, the processes a test starts, the program on
the accessibility bus (its tree through pyatspi, plain messages through Gio), the real program under
libfaketime, X's screen saver, speech-dispatcher writing text and Orca reading the program.

The tests find the package on PYTHONPATH (tests/python): CTest's environment for every test carries it
(tests/CMakeLists.txt), debian/tests' commands and script/bench set it, and a script run by hand is
given it. Each module imports only what it needs, so a test that wants no display (end_program's checks)
loads no bus library.
"""
