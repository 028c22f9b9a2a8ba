# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""X's screen saver as the kiosk tests see it, on the display of the session (DISPLAY)."""

import struct
import subprocess
import time

from harness.checks import Broken, wait_for

# X's screen saver as the kiosk test sets it: after 3 idle seconds it covers the screen with the root
# window's background (not blanking, which Xvfb does not draw), so a picture of the screen shows it.
SAVER_SECONDS = 3
ROOT_RGB = (0x12, 0x34, 0x56)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=20).stdout.strip()


def set_up_screen_saver():
    run("xsetroot", "-solid", "#%02x%02x%02x" % ROOT_RGB)
    run("xset", "s", str(SAVER_SECONDS), "0")
    run("xset", "s", "noblank")
    run("xset", "s", "expose")
    run("xset", "s", "reset")


def saver_timeout():
    """The screen saver's timeout as xset q reports it."""
    for line in run("xset", "q").splitlines():
        if "timeout:" in line:
            return int(line.split("timeout:")[1].split()[0])
    return None


def saver_share():
    """The share of the screen (every 8th pixel each way) in the root's colour: 1.0 under the screen saver,
    about 0 while the kiosk's window shows."""
    picture = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, timeout=20).stdout
    header = struct.unpack(">25I", picture[:100])
    size, width, height, bits, line, colours = header[0], header[4], header[5], header[11], header[12], header[19]
    if bits != 32:
        raise Broken(f"a picture of {bits} bits a pixel")
    pixels = picture[size + colours * 12:]
    blue, green, red = ROOT_RGB[2], ROOT_RGB[1], ROOT_RGB[0]
    samples = [pixels[y * line + x * 4:y * line + x * 4 + 3] for y in range(0, height, 8) for x in range(0, width, 8)]
    return sum(1 for sample in samples if sample == bytes((blue, green, red))) / len(samples)


def screen_saver_comes(what):
    wait_for(f"the screen saver {what}", lambda: saver_share() > 0.99, SAVER_SECONDS * 4)
    # Woken without a key, which would reach the program.
    run("xset", "s", "reset")


def screen_stays_on(what):
    """Idle for three times the screen saver's time: the window stays in view throughout."""
    deadline = time.monotonic() + SAVER_SECONDS * 3
    while time.monotonic() < deadline:
        share = saver_share()
        if share > 0.5:
            raise Broken(f"the screen saver covered the screen {what} ({share:.0%} of it in the root's colour)")
        time.sleep(0.5)
