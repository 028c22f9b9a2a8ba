#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks side by side with their references and prints one line per figure with its verdict.
Start-up and memory are held to the program's first screen written in plain Qt (bench_samescreen), with a
bare Qt window (bench_reference) beside it. Every target is a ratio or a count, so the figures hold on a
shared, noisy machine; the stable figure is the count of instructions (callgrind), the wall clock stands
beside it.

Usage: runbench.py BUILD_DIR [--runs N] [--tests N] [--reader-tests N] [--idle S] [--only NAME,...]
Figures: frames (the first screens of the program and of plain Qt, pixel for pixel), instructions (start-up
under callgrind), startup (wall clock), memory, idle, day, day-reader, leak (the day with a screen reader
under heaptrack, short against long), callgrind (a cell click and the result, with and without a screen
reader listening). Exit status 1 when a target is missed, 2 on a fault.

The screen-reader cases run on a real accessibility bus (at-spi2-core's, started by the session) with a
listener registered for the events a screen reader takes (harness.reader, in tests/python): without both, Qt sends
nothing and the case would measure a program nobody listens to.
"""

import argparse
import glob
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time
import zlib

# Button1, and a point of cell P1, in the window's client area, as the program lays them out after its first
# activation (Panel1 covers the client area; Panel2 at 8,100; the strip at 30,20 in it).
BUTTON1_CENTRE = (170, 135)
CELL1_POINT = (8 + 30 + 5, 100 + 20 + 20)  # beside the digit


def shown_cell(rgb):
    """A shown cell's face: lime, or the pure green it is darkened to where it must stand out from a light
    plain face."""
    red, green, blue = rgb
    return red == 0 and blue == 0 and green > 0


class Fault(Exception):
    pass


def log(message):
    print(message, flush=True)


HERE = os.path.dirname(os.path.abspath(__file__))
SESSION_SCRIPTS = os.path.join(HERE, "..", "tests", "support")


class XSession:
    """A desktop session of its own (tests/support/x11-session.sh: Xvfb -noreset, openbox, a D-Bus session bus),
    held open until close(). The program needs a window manager to be maximized and activated."""

    def __init__(self, reader=False):
        # The session's command reports its environment and then waits for its input to close.
        report = 'printf "%s\\n" "$DISPLAY" "$XDG_RUNTIME_DIR" "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'
        options = ["--a11y"] if reader else []
        self.session = subprocess.Popen([os.path.join(SESSION_SCRIPTS, "x11-session.sh"), *options, "sh", "-c", report],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        lines = [self.session.stdout.readline().strip() for _ in range(3)]
        if not lines[0]:
            self.session.wait()
            raise Fault("the X session did not start")
        self.display = lines[0]
        self.env = dict(os.environ, DISPLAY=lines[0], XDG_RUNTIME_DIR=lines[1], DBUS_SESSION_BUS_ADDRESS=lines[2])
        # Both programs pick their platform as on a desktop.
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        if reader:
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.reader = None
        if reader:
            # The listener asks the session bus for the accessibility bus, which starts it and its registry.
            self.reader = subprocess.Popen(["/usr/bin/python3", "-m", "harness.reader"], env=self.env,
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if self.reader.stdout.readline().strip() != "listening":
                raise Fault("the stand-in screen reader did not start")

    def reader_events(self):
        """Stops the listener; the number of events it received."""
        if not self.reader:
            return 0
        self.reader.terminate()
        out = self.reader.communicate(timeout=30)[0]
        self.reader = None
        match = re.search(r"events=(\d+)", out)
        return int(match.group(1)) if match else -1

    def close(self):
        if self.reader:
            self.reader_events()
        self.session.stdin.close()
        try:
            self.session.wait(15)
        except subprocess.TimeoutExpired:
            self.session.terminate()
            self.session.wait()


def verdict(ok):
    return "PASS" if ok else "FAIL"


# ---------------------------------------------------------------------------------------------- start-up

RETRIES = []


def first_frame(x, watcher, program):
    for attempt in range(3):
        out = subprocess.run([watcher, "--timeout", "10000", "--", program], env=x.env, capture_output=True,
                             text=True, timeout=60)
        match = re.search(r"first_frame_ms=([\d.]+) peak_rss_kb=(\d+) exit=(\d+)", out.stdout)
        if out.returncode == 0 and match:
            break
        # A run whose frame the watcher missed is run again, and counted.
        RETRIES.append(f"{os.path.basename(program)}: {out.stderr.strip()}")
    else:
        raise Fault(f"{watcher} on {program}: {out.stdout.strip()} {out.stderr.strip()}")
    if match.group(3) != "0":
        raise Fault(f"{program} exited with {match.group(3)} when closed")
    return float(match.group(1)), int(match.group(2))


def programs(build):
    """The program and its two yardsticks: the same first screen written in plain Qt, which the targets are
    held to, and a bare window with one label beside it."""
    return (("komptest", os.path.join(build, "app", "komptest")),
            ("same screen", os.path.join(build, "bench", "bench_samescreen")),
            ("bare window", os.path.join(build, "bench", "bench_reference")))


def spread(values):
    """Highest less lowest, as a fraction of the median."""
    return (max(values) - min(values)) / statistics.median(values)


def startup_and_memory(x, build, runs, results):
    watcher = os.path.join(build, "bench", "bench_firstframe")
    named = programs(build)
    for _ in range(2):  # warm the page cache and the font cache for all three
        for _, program in named:
            first_frame(x, watcher, program)
    measured = {name: [] for name, _ in named}
    for _ in range(runs):  # interleaved A B C A B C: whatever else loads the machine loads all three alike
        for name, program in named:
            measured[name].append(first_frame(x, watcher, program))
    if RETRIES:
        log(f"start-up: {len(RETRIES)} run(s) repeated after the watcher saw no complete frame: {RETRIES[0]}")

    def ratio(name, against, index):
        return statistics.median(a[index] / b[index] for a, b in zip(measured[name], measured[against]))

    times = {name: [t for t, _ in measured[name]] for name in measured}
    wall = ratio("komptest", "same screen", 0)
    log(f"start-up to first frame, wall clock (a shared machine: single pairs vary widely, the instruction "
        f"count is the stable figure): komptest median {statistics.median(times['komptest']):.1f} ms, same screen "
        f"{statistics.median(times['same screen']):.1f} ms, bare window {statistics.median(times['bare window']):.1f} "
        f"ms; median ratio to the same screen {wall:.3f} over {runs} interleaved runs (target <= 1.05): "
        f"{verdict(wall <= 1.05)}; to the bare window {ratio('komptest', 'bare window', 0):.3f}")
    results.append(wall <= 1.05)
    rss = {name: [m for _, m in measured[name]] for name in measured}
    memory = ratio("komptest", "same screen", 1)
    log(f"peak RSS: komptest median {statistics.median(rss['komptest']) / 1024:.1f} MiB (spread "
        f"{spread(rss['komptest']):.1%}), same screen {statistics.median(rss['same screen']) / 1024:.1f} MiB, bare "
        f"window {statistics.median(rss['bare window']) / 1024:.1f} MiB; median ratio to the same screen "
        f"{memory:.3f} (target <= 1.02): {verdict(memory <= 1.02)}; to the bare window "
        f"{ratio('komptest', 'bare window', 1):.3f}")
    results.append(memory <= 1.02)
    for name in list(measured)[3:]:  # any further build measured beside them
        log(f"{name}: start-up wall clock median {statistics.median(times[name]):.1f} ms, ratio to the same screen "
            f"{ratio(name, 'same screen', 0):.3f}; peak RSS median {statistics.median(rss[name]) / 1024:.1f} MiB, "
            f"ratio {ratio(name, 'same screen', 1):.3f}")


def warm_font_cache():
    """Brings fontconfig's caches up to date, as an installation does: a program that finds a stale cache
    scans the font directories itself, which costs 0.5-2.1 G instructions on this machine."""
    if shutil.which("fc-cache"):
        subprocess.run(["fc-cache"], capture_output=True, timeout=300)


# A run out of family costs this much more than the lowest of its program (fontconfig rescanning its fonts
# costs six to thirty times a whole start-up; two normal runs differ by well under 1 %).
OUT_OF_FAMILY = 1.05


def startup_instructions(x, build, artifacts, results, runs=5, most=15):
    """Instructions from exec to the first complete frame, under callgrind: the watcher ends the program
    with SIGTERM at its first frame, and callgrind writes the profile as the program dies. At least `runs`
    runs of each program, interleaved; a run out of family (a font rescan) is dropped and counted, and runs
    go on until each program has `runs` in family or has had `most`."""
    if not shutil.which("valgrind"):
        raise Fault("valgrind is not installed")
    watcher = os.path.join(build, "bench", "bench_firstframe")
    outdir = os.path.join(artifacts, "startup")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    warm_font_cache()
    named = programs(build)
    counts = {name: [] for name, _ in named}

    def in_family(name):
        return [c for c in counts[name] if c <= OUT_OF_FAMILY * min(counts[name])]

    run = 0
    while run < most and (run < runs or any(len(in_family(name)) < runs for name in counts)):
        for name, program in named:
            if run >= runs and len(in_family(name)) >= runs:
                continue
            profile = os.path.join(outdir, f"{name.replace(' ', '-')}.{run}.callgrind")
            out = subprocess.run([watcher, "--timeout", "120000", "--stop-at-frame", "--", "valgrind",
                                  "--tool=callgrind", f"--callgrind-out-file={profile}", program],
                                 env=x.env, capture_output=True, text=True, timeout=300)
            if out.returncode != 0 or not os.path.exists(profile):
                raise Fault(f"{name} under callgrind: {out.stdout.strip()} {out.stderr.strip()[-500:]}")
            with open(profile) as dump:
                total = re.search(r"^totals: (\d+)", dump.read(), re.M)
            counts[name].append(int(total.group(1)))
        run += 1
    median = {name: statistics.median(in_family(name)) for name in counts}
    for name in counts:
        kept = in_family(name)
        dropped = [c for c in counts[name] if c not in kept]
        log(f"start-up instructions, {name}: median {median[name] / 1e6:.2f} M of {len(kept)} runs in family, "
            f"spread {spread(kept):.2%} ({min(kept) / 1e6:.2f}-{max(kept) / 1e6:.2f} M); {len(dropped)} run(s) out "
            f"of family dropped" + (f" ({', '.join(f'{c / 1e6:.0f} M' for c in dropped)})" if dropped else ""))
    ratio = median["komptest"] / median["same screen"]
    ok = ratio <= 1.02 and all(len(in_family(name)) >= runs for name in counts)
    log(f"start-up to first frame, instructions (callgrind): komptest {median['komptest'] / 1e6:.2f} M, same screen "
        f"in plain Qt {median['same screen'] / 1e6:.2f} M, ratio {ratio:.3f} (target <= 1.02): {verdict(ok)}; bare "
        f"window {median['bare window'] / 1e6:.2f} M, ratio {median['komptest'] / median['bare window']:.3f}; "
        f"profiles in {outdir}")
    results.append(ok)


def frames(x, build, artifacts, results):
    """The settled first screen of the program and of the same screen in plain Qt, pixel for pixel. Both
    are saved as PNG beside a picture of the pixels that differ (white where they match)."""
    outdir = os.path.join(artifacts, "frames")
    os.makedirs(outdir, exist_ok=True)
    images = {}
    for name, program in programs(build)[:2]:
        process = subprocess.Popen([program], env=x.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = visible_window(x, process.pid)
            time.sleep(1.5)  # the first activation and its repaint
            images[name] = Image(x, window)
            images[name].save_png(os.path.join(outdir, name.replace(" ", "-") + ".png"))
            close_window(x, process)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait(10)
    ours, theirs = images["komptest"], images["same screen"]
    if (ours.width, ours.height) != (theirs.width, theirs.height):
        log(f"first screen: komptest {ours.width}x{ours.height}, same screen {theirs.width}x{theirs.height}: "
            f"{verdict(False)}")
        results.append(False)
        return
    differing = 0
    box = None
    marked = []
    for y, (a, b) in enumerate(zip(ours.rows, theirs.rows)):
        row = []
        for px, (pa, pb) in enumerate(zip(a, b)):
            if pa != pb:
                differing += 1
                box = (min(box[0], px), min(box[1], y), max(box[2], px), max(box[3], y)) if box else (px, y, px, y)
                row.append((255, 0, 0))
            else:
                row.append((255, 255, 255))
        marked.append(row)
    ours.save_png(os.path.join(outdir, "difference.png"), marked)
    where = f", within x {box[0]}-{box[2]}, y {box[1]}-{box[3]}" if box else ""
    log(f"first screen, komptest against the same screen in plain Qt ({ours.width}x{ours.height}): {differing} "
        f"pixels differ{where} (target 0): {verdict(differing == 0)}; pictures in {outdir}")
    results.append(differing == 0)


# -------------------------------------------------------------------------------------------------- idle

def thread_counters(pid):
    """Voluntary context switches and CPU ticks (user + system) of each thread, by thread id."""
    counters = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(task + "/status") as status:
                switches = next(int(line.split()[1]) for line in status if line.startswith("voluntary_ctxt_switches:"))
            with open(task + "/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            counters[os.path.basename(task)] = (switches, int(fields[11]) + int(fields[12]))  # utime, stime
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return counters


def activity(before, after):
    """Wake-ups and ticks of all threads between two readings; a thread that ended in between counts
    with at least the one wake-up that ended it, and a new one with all it did."""
    wakeups = ticks = 0
    for tid, (switches, cpu) in after.items():
        old = before.get(tid, (0, 0))
        wakeups += switches - old[0]
        ticks += cpu - old[1]
    wakeups += sum(1 for tid in before if tid not in after)
    return wakeups, ticks


def visible_window(x, pid, timeout=15):
    """The window of a process once the window manager manages it."""
    out = subprocess.run([os.path.join(SESSION_SCRIPTS, "x11-window.sh"), str(pid), str(timeout)], env=x.env,
                         capture_output=True, text=True, timeout=timeout + 10)
    if out.returncode != 0:
        raise Fault(out.stderr.strip())
    return out.stdout.strip()


def close_window(x, process):
    """Closes the window through the window manager, as its close button does; a clean end is exit code 0."""
    out = subprocess.run([os.path.join(SESSION_SCRIPTS, "x11-window.sh"), "--close", str(process.pid), "10"], env=x.env,
                         capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise Fault(out.stderr.strip())
    code = process.wait(10)
    if code != 0:
        raise Fault(f"{process.args[0]} ended with exit code {code} when its window was closed")


class Image:
    """A window's pixels as xwd reads them from the X server: width, height and rows of (r, g, b)."""

    def __init__(self, x, window):
        dump = subprocess.run(["xwd", "-silent", "-id", window], env=x.env, capture_output=True, timeout=20).stdout
        header = struct.unpack(">25I", dump[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        byte_order, bpp, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
        if bpp != 32:
            raise Fault("unexpected xwd image")
        start = header_size + ncolors * 12
        order = "big" if byte_order else "little"
        self.rows = []
        for y in range(self.height):
            line = dump[start + y * bytes_per_line:start + y * bytes_per_line + self.width * 4]
            values = [int.from_bytes(line[i:i + 4], order) for i in range(0, len(line), 4)]
            self.rows.append([((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) for v in values])

    def pixel(self, point):
        return self.rows[point[1]][point[0]]

    def save_png(self, path, rows=None):
        rows = rows or self.rows
        raw = b"".join(b"\0" + bytes(channel for rgb in row for channel in rgb) for row in rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def pixel(x, window, point):
    """The colour of one pixel of a window, read with xwd."""
    return Image(x, window).pixel(point)


def idle(x, build, seconds, results):
    program = os.path.join(build, "app", "komptest")
    reference = os.path.join(build, "bench", "bench_reference")
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ref = subprocess.Popen([reference], env=x.env, **quiet)
    ours = subprocess.Popen([program], env=x.env, **quiet)
    try:
        visible_window(x, ref.pid)
        window = visible_window(x, ours.pid)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], env=x.env, check=True, **quiet)

        def sample(label, settle=1.5):
            time.sleep(settle)
            a0, r0 = thread_counters(ours.pid), thread_counters(ref.pid)
            time.sleep(seconds)
            a1, r1 = thread_counters(ours.pid), thread_counters(ref.pid)
            if ours.poll() is not None or ref.poll() is not None or not a1 or not r1:
                raise Fault(f"a program ended while idle was measured {label}")
            ours_w, ours_t = activity(a0, a1)
            ref_w, ref_t = activity(r0, r1)
            ok = ours_w == 0
            log(f"idle {label} ({seconds:g} s, all {len(a1)} threads): komptest {ours_w} wake-ups, {ours_t} CPU "
                f"ticks; reference {ref_w} wake-ups, {ref_t} ticks (target 0 for komptest): {verdict(ok)}")
            results.append(ok)

        sample("at the choice of variant")
        subprocess.run(["xdotool", "mousemove", "--window", window, *map(str, BUTTON1_CENTRE), "click", "1"],
                       env=x.env, check=True, **quiet)
        # Park the pointer away from the window's controls so that no hover state changes while sampling.
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "5"], env=x.env, check=True, **quiet)
        time.sleep(0.5)
        if not shown_cell(pixel(x, window, CELL1_POINT)):
            raise Fault("the click on Button1 did not start a test (cell 1 is not green)")
        # A few displays, as a candidate makes them: whatever a display leaves running shows in the sample.
        for n in range(2, 6):
            subprocess.run(["xdotool", "mousemove", "--window", window, str(CELL1_POINT[0] + 40 * (n - 1)),
                            str(CELL1_POINT[1]), "click", "1"], env=x.env, check=True, **quiet)
            time.sleep(0.2)
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "5"], env=x.env, check=True, **quiet)
        sample("in a running test, after 5 displays")
        for process in (ours, ref):
            close_window(x, process)
    finally:
        for process in (ours, ref):
            if process.poll() is None:
                process.kill()
                process.wait(10)


# --------------------------------------------------------------------------------------------------- day

def day(build, tests, results, artifacts, reader=False):
    """A day of tests in one process: offscreen, or with a screen reader listening on a real X display."""
    label = "with a screen reader listening" if reader else "offscreen"
    csv = os.path.join(artifacts, "daylong-reader.csv" if reader else "daylong.csv")
    command = [os.path.join(build, "bench", "bench_daylong"), str(tests), csv]
    events = None
    if reader:
        x = XSession(reader=True)
        try:
            out = subprocess.run(command, env=x.env, capture_output=True, text=True, timeout=3600)
            events = x.reader_events()
        finally:
            x.close()
    else:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=1800)
    if out.returncode != 0:
        raise Fault("bench_daylong: " + out.stderr.strip())
    figures = dict(line.split("=", 1) for line in out.stdout.split())
    time_ratio = float(figures["handlers_cpu_ratio"])
    # Memory levels off when the second half of the day adds nothing: the resident pages after the last test
    # against those half-way, and the heap in use (live allocations, mallinfo2) as the median of the 100 tests
    # around the half-way test against that of the last 100 (from one test to the next it swings by more than
    # the target). The first half holds what warming up takes once (caches that fill and then evict); a leak
    # grows in both halves alike and never gives back.
    half = tests // 2
    kib = {key: int(value) for key, value in figures.items() if "_kb_after_" in key}
    rss_ratio = float(figures["rss_ratio_second_half"])
    heap_half, heap_last = float(figures["heap_in_use_kb_median_half"]), float(figures["heap_in_use_kb_median_last"])
    heap_ratio = heap_last / heap_half
    per_test = (heap_last - heap_half) * 1024 / (tests - 50 - half)
    rss_ok = abs(rss_ratio - 1) <= 0.01 and heap_ratio <= 1.01
    log(f"day of {tests} tests {label}, memory: RSS {kib['rss_kb_after_10'] / 1024:.1f} MiB after the 10th, "
        f"{kib['rss_kb_after_half'] / 1024:.1f} MiB after the {half}th, {kib['rss_kb_after_last'] / 1024:.1f} MiB "
        f"after the last (10th to last {float(figures['rss_ratio']):.4f}); heap in use {kib['heap_in_use_kb_after_10']}"
        f" / {kib['heap_in_use_kb_after_half']} / {kib['heap_in_use_kb_after_last']} KiB after the same tests (at most "
        f"{int(figures['heap_in_use_kb_most_second_half'])} KiB after tests {half}-{tests}), median of 100 tests "
        f"{heap_half:.0f} KiB around the {half}th and {heap_last:.0f} KiB over the last, {per_test:+.0f} B per test; "
        f"medians of the 100 tests up to each tenth of the day {figures['heap_in_use_kb_medians_by_tenth']} KiB; "
        f"{half}th to last: RSS {rss_ratio:.4f} (target within 1 %), heap in use {heap_ratio:.4f} "
        f"(target: grows by no more than 1 %): "
        f"{verdict(rss_ok)}" + (f"; the reader received {events} events" if reader else ""))
    if reader:
        results.append(rss_ok)
        return
    time_ok = time_ratio <= 1.05
    log(f"day of {tests} tests, handler time per test (start, 24 cells, 24 picks, result, clear): CPU median "
        f"{float(figures['handlers_cpu_us_median_early']) / 1000:.2f} ms over tests 10-59, "
        f"{float(figures['handlers_cpu_us_median_late']) / 1000:.2f} ms over the last 50, ratio {time_ratio:.3f} "
        f"(target <= 1.05): {verdict(time_ok)}; wall-clock medians "
        f"{float(figures['handlers_us_median_early']) / 1000:.2f} and {float(figures['handlers_us_median_late']) / 1000:.2f} ms; "
        f"per-test times in {csv}")
    results += [rss_ok, time_ok]


def leak(build, results, artifacts, short=120, long=480):
    """Whether the day with a screen reader listening leaks: the same day, short and long, under heaptrack,
    which counts what is still allocated when the process ends. What a process keeps for its whole life
    is the same after either; a leak adds to it with every test."""
    if not shutil.which("heaptrack"):
        raise Fault("heaptrack is not installed")
    leaked = {}
    for tests in (short, long):
        base = os.path.join(artifacts, f"heaptrack-reader-{tests}")
        for old in glob.glob(base + ".*"):
            os.remove(old)
        x = XSession(reader=True)
        try:
            out = subprocess.run(["heaptrack", "-o", base, os.path.join(build, "bench", "bench_daylong"), str(tests)],
                                 env=x.env, capture_output=True, text=True, timeout=3600)
        finally:
            x.close()
        profile = glob.glob(base + ".*")
        if out.returncode != 0 or not profile:
            raise Fault("bench_daylong under heaptrack: " + out.stderr.strip()[-500:])
        report = subprocess.run(["heaptrack_print", "-f", profile[0]], capture_output=True, text=True, timeout=600).stdout
        match = re.search(r"^total memory leaked: ([\d.]+)([KMG]?)", report, re.M)
        if not match:
            raise Fault("heaptrack_print gave no total of leaked memory")
        leaked[tests] = float(match.group(1)) * {"": 1, "K": 1e3, "M": 1e6, "G": 1e9}[match.group(2)]
    per_test = (leaked[long] - leaked[short]) / (long - short)
    ok = per_test <= 16
    log(f"leak with a screen reader listening (heaptrack, allocated and not freed at exit): "
        f"{leaked[short] / 1e3:.2f} K after {short} tests, {leaked[long] / 1e3:.2f} K after {long}, "
        f"{per_test:+.1f} B per test (target <= 16 B): {verdict(ok)}")
    results.append(ok)


# --------------------------------------------------------------------------------------------- callgrind

def callgrind(build, artifacts, results):
    """The instructions of one cell click and of the result on a real X display, once with nobody listening
    and once with a screen reader listening on the accessibility bus."""
    if not shutil.which("valgrind"):
        raise Fault("valgrind is not installed")
    program = os.path.join(build, "bench", "bench_clickcost")
    if not os.path.exists(program):
        raise Fault("bench_clickcost was not built (valgrind/callgrind.h missing at configure time)")
    names = ["cell-click", "cell-click-layout-paint", "show-result", "show-result-layout-paint"]
    measured = {}
    for reader in (False, True):
        label = "reader" if reader else "plain"
        outdir = os.path.join(artifacts, "callgrind", label)
        shutil.rmtree(outdir, ignore_errors=True)
        os.makedirs(outdir)
        x = XSession(reader=reader)
        try:
            out = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                                  f"--callgrind-out-file={outdir}/callgrind.out", program],
                                 env=x.env, capture_output=True, text=True, timeout=900)
            events = x.reader_events()
        finally:
            x.close()
        if out.returncode != 0:
            raise Fault("bench_clickcost under callgrind: " + out.stdout + out.stderr[-2000:])
        steps = {}
        for path in glob.glob(f"{outdir}/callgrind.out.*"):
            with open(path) as dump:
                text = dump.read()
            step = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
            total = re.search(r"^totals: (\d+)", text, re.M)
            if step and total:
                steps[step.group(1)] = int(total.group(1))
        if any(name not in steps for name in names):
            raise Fault(f"callgrind dumps incomplete: {sorted(steps)}")
        measured[label] = steps
        who = f"a screen reader listening ({events} events received)" if reader else "nobody listening"
        log(f"with {who}: one cell click (P5Click through ShowQuestion) {steps['cell-click'] / 1e6:.2f} M "
            f"instructions in the handler, {steps['cell-click-layout-paint'] / 1e6:.2f} M in the layout and "
            f"painting it leaves; ShowResult {steps['show-result'] / 1e6:.2f} M, "
            f"{steps['show-result-layout-paint'] / 1e6:.2f} M after it; profiles in {outdir}")
    paint = measured["plain"]["cell-click-layout-paint"]
    handler = measured["reader"]["cell-click"]
    log(f"layout and paint after a cell click: {paint / 1e6:.2f} M instructions (target <= 2.0 M): "
        f"{verdict(paint <= 2.0e6)}")
    log(f"cell-click handler with a screen reader listening: {handler / 1e6:.2f} M instructions "
        f"(target <= 1.5 M): {verdict(handler <= 1.5e6)}")
    results += [paint <= 2.0e6, handler <= 1.5e6]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--tests", type=int, default=1000)
    # With a screen reader listening the heap rises once, at a test that differs from run to run (seen
    # from the 250th to the 1,830th), and is flat after it: a day of 4,000 judges tests 2,000 to 4,000.
    parser.add_argument("--reader-tests", type=int, default=4000)
    parser.add_argument("--idle", type=float, default=60)
    parser.add_argument("--only", default="frames,instructions,startup,memory,idle,day,day-reader,leak,callgrind")
    args = parser.parse_args()
    if args.runs < 20:
        parser.error("at least 20 runs of each program")
    only = set(args.only.split(","))
    artifacts = os.path.join(args.build, "bench-results")
    os.makedirs(artifacts, exist_ok=True)
    results = []
    try:
        if only & {"frames", "instructions", "startup", "memory", "idle"}:
            x = XSession()
            try:
                if "frames" in only:
                    frames(x, args.build, artifacts, results)
                if "instructions" in only:
                    startup_instructions(x, args.build, artifacts, results)
                if only & {"startup", "memory"}:
                    startup_and_memory(x, args.build, args.runs, results)
                if "idle" in only:
                    idle(x, args.build, args.idle, results)
            finally:
                x.close()
        if "callgrind" in only:
            callgrind(args.build, artifacts, results)
        if "day" in only:
            day(args.build, args.tests, results, artifacts)
        if "day-reader" in only:
            day(args.build, args.reader_tests, results, artifacts, reader=True)
        if "leak" in only:
            leak(args.build, results, artifacts)
    except (Fault, subprocess.SubprocessError, OSError) as error:
        log(f"bench: fault: {error}")
        return 2
    return 0 if all(results) else 1


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
