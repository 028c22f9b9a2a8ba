#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks side by side with the bare Qt reference and prints one line per figure with its
verdict. Every target is a ratio or a count, so the figures hold on a shared, noisy machine.

Usage: runbench.py BUILD_DIR [--runs N] [--tests N] [--idle S] [--only NAME,...]
Figures: startup, memory, idle, day, callgrind. Exit status 1 when a target is missed, 2 on a fault.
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
LIME = (0, 255, 0)


class Fault(Exception):
    pass


def log(message):
    print(message, flush=True)


HERE = os.path.dirname(os.path.abspath(__file__))
X11 = os.path.join(HERE, "..", "tests", "x11")


class XSession:
    """A desktop session of its own (tests/x11/x11-session.sh: Xvfb -noreset, openbox, a D-Bus session bus),
    held open until close(). The program needs a window manager to be maximized and activated."""

    def __init__(self):
        # The session's command reports its environment and then waits for its input to close.
        report = 'printf "%s\\n" "$DISPLAY" "$XDG_RUNTIME_DIR" "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'
        self.session = subprocess.Popen([os.path.join(X11, "x11-session.sh"), "sh", "-c", report],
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

    def close(self):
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
    log(f"start-up to first frame: komptest median {statistics.median(t_ours):.1f} ms, reference "
        f"{statistics.median(t_ref):.1f} ms, median ratio {ratio:.3f} over {runs} pairs (target <= 1.15): "
        f"{verdict(ratio <= 1.15)}")
    results.append(ratio <= 1.15)
    m_ours = [m for _, m in ours]
    m_ref = [m for _, m in theirs]
    mratio = statistics.median(a / b for a, b in zip(m_ours, m_ref))
    log(f"peak RSS: komptest median {statistics.median(m_ours) / 1024:.1f} MiB, reference "
        f"{statistics.median(m_ref) / 1024:.1f} MiB, median ratio {mratio:.3f} (target <= 1.15): "
        f"{verdict(mratio <= 1.15)}")
    results.append(mratio <= 1.15)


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
            beyond = max(0, ours_w - ref_w)
            ok = beyond == 0
            log(f"idle {label} ({seconds:g} s, all threads): komptest {ours_w} wake-ups, {ours_t} CPU ticks; "
                f"reference {ref_w} wake-ups, {ref_t} ticks; {beyond} beyond the reference (target 0): "
                f"{verdict(ok)}")
            results.append(ok)

        sample("at the choice of variant")
        subprocess.run(["xdotool", "mousemove", "--window", window, *map(str, BUTTON1_CENTRE), "click", "1"],
                       env=x.env, check=True, **quiet)
        # Park the pointer away from the window's controls so that no hover state changes while sampling.
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "5"], env=x.env, check=True, **quiet)
        time.sleep(0.5)
        if pixel(x, window, CELL1_POINT) != LIME:
            raise Fault("the click on Button1 did not start a test (cell 1 is not lime)")
        sample("in a running test")
        for process in (ours, ref):
            close_window(x, process)
    finally:
        for process in (ours, ref):
            if process.poll() is None:
                process.kill()
                process.wait(10)


# --------------------------------------------------------------------------------------------------- day

def day(build, tests, results, artifacts):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    csv = os.path.join(artifacts, "daylong.csv")
    out = subprocess.run([os.path.join(build, "bench", "bench_daylong"), str(tests), csv], env=env,
                         capture_output=True, text=True, timeout=1800)
    if out.returncode != 0:
        raise Fault("bench_daylong: " + out.stderr.strip())
    figures = dict(line.split("=", 1) for line in out.stdout.split())
    rss_ratio = float(figures["rss_ratio"])
    time_ratio = float(figures["handlers_cpu_ratio"])
    rss_ok = abs(rss_ratio - 1) <= 0.01
    log(f"day of {tests} tests, RSS: {int(figures['rss_kb_after_10']) / 1024:.1f} MiB after the 10th, "
        f"{int(figures['rss_kb_after_last']) / 1024:.1f} MiB after the last, ratio {rss_ratio:.4f} "
        f"(target within 1 %): {verdict(rss_ok)}")
    time_ok = time_ratio <= 1.05
    log(f"day of {tests} tests, handler time per test (start, 24 cells, 24 picks, result, clear): CPU median "
        f"{float(figures['handlers_cpu_us_median_early']) / 1000:.2f} ms over tests 10-59, "
        f"{float(figures['handlers_cpu_us_median_late']) / 1000:.2f} ms over the last 50, ratio {time_ratio:.3f} "
        f"(target <= 1.05): {verdict(time_ok)}; wall-clock medians "
        f"{float(figures['handlers_us_median_early']) / 1000:.2f} and {float(figures['handlers_us_median_late']) / 1000:.2f} ms; "
        f"per-test times in {csv}")
    results += [rss_ok, time_ok]


# --------------------------------------------------------------------------------------------- callgrind

def callgrind(build, artifacts):
    if not shutil.which("valgrind"):
        raise Fault("valgrind is not installed")
    program = os.path.join(build, "bench", "bench_clickcost")
    if not os.path.exists(program):
        raise Fault("bench_clickcost was not built (valgrind/callgrind.h missing at configure time)")
    outdir = os.path.join(artifacts, "callgrind")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                          f"--callgrind-out-file={outdir}/callgrind.out", program],
                         env=env, capture_output=True, text=True, timeout=600)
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
    names = ["cell-click", "cell-click-layout-paint", "show-result", "show-result-layout-paint"]
    if any(name not in steps for name in names):
        raise Fault(f"callgrind dumps incomplete: {sorted(steps)}")
    log(f"one cell click (P5Click through ShowQuestion): {steps['cell-click']:,} instructions in the handler, "
        f"{steps['cell-click-layout-paint']:,} in the layout and painting it leaves: reported")
    log(f"ShowResult: {steps['show-result']:,} instructions in the procedure, "
        f"{steps['show-result-layout-paint']:,} in the layout and painting it leaves: reported; profiles in {outdir}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--tests", type=int, default=1000)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--only", default="startup,memory,idle,day,callgrind")
    args = parser.parse_args()
    if args.runs < 20:
        parser.error("at least 20 runs of each program")
    only = set(args.only.split(","))
    artifacts = os.path.join(args.build, "bench-results")
    os.makedirs(artifacts, exist_ok=True)
    results = []
    try:
        if only & {"startup", "memory", "idle"}:
            x = XSession()
            try:
                if only & {"startup", "memory"}:
                    startup_and_memory(x, args.build, args.runs, results)
                if "idle" in only:
                    idle(x, args.build, args.idle, results)
            finally:
                x.close()
        if "day" in only:
            day(args.build, args.tests, results, artifacts)
        if "callgrind" in only:
            callgrind(args.build, artifacts)
    except (Fault, subprocess.SubprocessError, OSError) as error:
        log(f"bench: fault: {error}")
        return 2
    return 0 if all(results) else 1


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
