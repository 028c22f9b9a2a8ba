#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks side by side with the bare Qt reference and prints one line per figure with its
verdict. Every target is a ratio or a count, so the figures hold on a shared, noisy machine; the stable
figure is the count of instructions (callgrind), the wall clock stands beside it.

Usage: runbench.py BUILD_DIR [--runs N] [--tests N] [--idle S] [--only NAME,...]
Figures: instructions (start-up under callgrind), startup (wall clock), memory, idle, day, callgrind (a
cell click and the result, with and without a screen reader listening). Exit status 1 when a target is
missed, 2 on a fault.

The screen-reader cases run on a real accessibility bus (at-spi2-core's, started by the session) with a
listener registered for the events a screen reader takes (tests/a11y/reader.py): without both, Qt sends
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
X11 = os.path.join(HERE, "..", "tests", "x11")


class XSession:
    """A desktop session of its own (tests/x11/x11-session.sh: Xvfb -noreset, openbox, a D-Bus session bus),
    held open until close(). The program needs a window manager to be maximized and activated."""

    def __init__(self, reader=False):
        # The session's command reports its environment and then waits for its input to close.
        report = 'printf "%s\\n" "$DISPLAY" "$XDG_RUNTIME_DIR" "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'
        options = ["--a11y"] if reader else []
        self.session = subprocess.Popen([os.path.join(X11, "x11-session.sh"), *options, "sh", "-c", report],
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
            self.reader = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "..", "tests", "a11y", "reader.py")], env=self.env,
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


def startup_and_memory(x, build, runs, results):
    watcher = os.path.join(build, "bench", "bench_firstframe")
    program = os.path.join(build, "app", "komptest")
    reference = os.path.join(build, "bench", "bench_reference")
    for _ in range(2):  # warm the page cache and the font cache for both
        first_frame(x, watcher, program)
        first_frame(x, watcher, reference)
    ours, theirs = [], []
    for _ in range(runs):  # alternating A B A B
        ours.append(first_frame(x, watcher, program))
        theirs.append(first_frame(x, watcher, reference))
    t_ours = [t for t, _ in ours]
    t_ref = [t for t, _ in theirs]
    ratio = statistics.median(a / b for a, b in zip(t_ours, t_ref))
    if RETRIES:
        log(f"start-up: {len(RETRIES)} run(s) repeated after the watcher saw no complete frame: {RETRIES[0]}")
    log(f"start-up to first frame, wall clock: komptest median {statistics.median(t_ours):.1f} ms, reference "
        f"{statistics.median(t_ref):.1f} ms, median ratio {ratio:.3f} over {runs} pairs (target <= 1.05): "
        f"{verdict(ratio <= 1.05)}")
    results.append(ratio <= 1.05)
    m_ours = [m for _, m in ours]
    m_ref = [m for _, m in theirs]
    mratio = statistics.median(a / b for a, b in zip(m_ours, m_ref))
    log(f"peak RSS: komptest median {statistics.median(m_ours) / 1024:.1f} MiB, reference "
        f"{statistics.median(m_ref) / 1024:.1f} MiB, median ratio {mratio:.3f} (target <= 1.05): "
        f"{verdict(mratio <= 1.05)}")
    results.append(mratio <= 1.05)


def startup_instructions(x, build, artifacts, results, runs=3):
    """Instructions from exec to the first complete frame, under callgrind: the watcher ends the program
    with SIGTERM at its first frame, and callgrind writes the profile as the program dies."""
    if not shutil.which("valgrind"):
        raise Fault("valgrind is not installed")
    watcher = os.path.join(build, "bench", "bench_firstframe")
    outdir = os.path.join(artifacts, "startup")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    counts = {}
    for name, program in (("komptest", os.path.join(build, "app", "komptest")),
                          ("reference", os.path.join(build, "bench", "bench_reference"))):
        counts[name] = []
        for run in range(runs):
            profile = os.path.join(outdir, f"{name}.{run}.callgrind")
            out = subprocess.run([watcher, "--timeout", "120000", "--stop-at-frame", "--", "valgrind",
                                  "--tool=callgrind", f"--callgrind-out-file={profile}", program],
                                 env=x.env, capture_output=True, text=True, timeout=300)
            if out.returncode != 0 or not os.path.exists(profile):
                raise Fault(f"{name} under callgrind: {out.stdout.strip()} {out.stderr.strip()[-500:]}")
            with open(profile) as dump:
                total = re.search(r"^totals: (\d+)", dump.read(), re.M)
            counts[name].append(int(total.group(1)))
    ours, ref = statistics.median(counts["komptest"]), statistics.median(counts["reference"])
    ratio = ours / ref

    def runs_of(name):
        # Every run, so that an outlier shows (fontconfig rebuilding its cache after a font was installed
        # on the machine costs hundreds of millions once).
        return " / ".join(f"{count / 1e6:.1f}" for count in counts[name])

    log(f"start-up to first frame, instructions (callgrind, median of {runs}): komptest {ours / 1e6:.1f} M "
        f"(runs {runs_of('komptest')}), reference {ref / 1e6:.1f} M (runs {runs_of('reference')}), ratio "
        f"{ratio:.3f} (target <= 1.02): {verdict(ratio <= 1.02)}; profiles in {outdir}")
    results.append(ratio <= 1.02)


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
    out = subprocess.run([os.path.join(X11, "x11-window.sh"), str(pid), str(timeout)], env=x.env,
                         capture_output=True, text=True, timeout=timeout + 10)
    if out.returncode != 0:
        raise Fault(out.stderr.strip())
    return out.stdout.strip()


def close_window(x, process):
    """Closes the window through the window manager, as its close button does; a clean end is exit code 0."""
    out = subprocess.run([os.path.join(X11, "x11-window.sh"), "--close", str(process.pid), "10"], env=x.env,
                         capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise Fault(out.stderr.strip())
    code = process.wait(10)
    if code != 0:
        raise Fault(f"{process.args[0]} ended with exit code {code} when its window was closed")


def pixel(x, window, point):
    """The colour of one pixel of a window, read with xwd."""
    dump = subprocess.run(["xwd", "-silent", "-id", window], env=x.env, capture_output=True, timeout=20).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, byte_order, bpp, bytes_per_line = header[0], header[4], header[7], header[11], header[12]
    ncolors = header[19]
    if bpp != 32 or point[0] >= width:
        raise Fault("unexpected xwd image")
    offset = header_size + ncolors * 12 + point[1] * bytes_per_line + point[0] * 4
    value = int.from_bytes(dump[offset:offset + 4], "big" if byte_order else "little")
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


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
    rss_ratio = float(figures["rss_ratio"])
    time_ratio = float(figures["handlers_cpu_ratio"])
    rss_ok = abs(rss_ratio - 1) <= 0.01
    log(f"day of {tests} tests {label}, RSS: {int(figures['rss_kb_after_10']) / 1024:.1f} MiB after the 10th, "
        f"{int(figures['rss_kb_after_last']) / 1024:.1f} MiB after the last, ratio {rss_ratio:.4f} "
        f"(target within 1 %): {verdict(rss_ok)}" + (f"; the reader received {events} events" if reader else ""))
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
    parser.add_argument("--idle", type=float, default=60)
    parser.add_argument("--only", default="instructions,startup,memory,idle,day,day-reader,callgrind")
    args = parser.parse_args()
    if args.runs < 20:
        parser.error("at least 20 runs of each program")
    only = set(args.only.split(","))
    artifacts = os.path.join(args.build, "bench-results")
    os.makedirs(artifacts, exist_ok=True)
    results = []
    try:
        if only & {"instructions", "startup", "memory", "idle"}:
            x = XSession()
            try:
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
            day(args.build, args.tests, results, artifacts, reader=True)
    except (Fault, subprocess.SubprocessError, OSError) as error:
        log(f"bench: fault: {error}")
        return 2
    return 0 if all(results) else 1


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
