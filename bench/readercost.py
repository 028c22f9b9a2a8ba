#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader's requests cost the program, in instructions (callgrind), beside the same screen
written in plain Qt (bench_samescreen), and what share of the program's work the gate in front of Qt's
bridge takes while Orca follows focus changes.

    PYTHONPATH=tests/python tests/support/x11-session.sh --a11y /usr/bin/python3 bench/readercost.py BUILD_DIR \
        [--requests N] [--tabs N]

requests: each program runs under callgrind (both with one hash seed); once it is on the accessibility bus,
three times the counters are zeroed, N requests of one kind are sent to the same object of both (the question box's text, hidden on the first screen of both, the topic line's name, a variant
button's state, role, interfaces and children), and the counters are dumped: the figure is a request's
instructions in the median batch, the program's over plain Qt's. Target: at most 1.05.
focus: the program under callgrind with Orca reading it; the candidate presses Tab N times among the
variant buttons, each press waited out until Orca has spoken. The gate's own work is its handleMessage less
the bridge's (Qt's AtSpiAdaptor::handleMessage) called from it, told by the gate's source lines, so
BUILD_DIR needs debug information (RelWithDebInfo, as script/test builds); the share is that over the
program's whole work in the presses. Target: at most 5 %.
Exit status 1 when a target is missed, 2 on a fault.
"""

import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

from gi.repository import GLib

from harness import bus as a11y_bus
from harness.bus import ACCESSIBLE, ROOT
from harness.checks import Broken, wait_for
from harness.orca import Orca, orca_to_ourselves

HERE = os.path.dirname(os.path.abspath(__file__))
REQUEST_TARGET = 1.05
BATCHES = 3
GATE_TARGET = 0.05
ROLE_TEXT = 61  # AT-SPI's role of a text box
TOPIC = "Тема : Основные устройства и программное обеспечение компьютера"


class Bus:
    """A plain connection to the accessibility bus, and the program's name on it by its process id; a
    program under callgrind is given 30 s an answer."""

    def __init__(self):
        self.connection = a11y_bus.connect()

    def call(self, name, path, interface, member, body=None, timeout=30):
        return a11y_bus.call(self.connection, name, path, interface, member, body, timeout)

    def name_of(self, pid):
        return a11y_bus.name_of(self.connection, pid, 30)

    def find(self, name, path, test, depth=0):
        """The first object under path for which test(name, role) holds, breadth first."""
        queue = [path]
        while queue:
            path = queue.pop(0)
            if test(self.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", (ACCESSIBLE, "Name")))[0], self.call(name, path, ACCESSIBLE, "GetRole")[0]):
                return path
            queue.extend(child[1] for child in self.call(name, path, ACCESSIBLE, "GetChildren")[0])
        return None


def callgrind(program, out):
    # One hash seed for every run: a random one moves a request's figure by a few per cent from run to run
    # (measured: plain Qt's GetState 75.8 K in one run, 78.0 K in the next).
    return subprocess.Popen(["valgrind", "--tool=callgrind", "--compress-strings=no", "--compress-pos=no",
                             f"--callgrind-out-file={out}", program],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, QT_HASH_SEED="0"))


def control(option, pid):
    subprocess.run(["callgrind_control", option, str(pid)], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def last_dump_total(out):
    """The instructions of the newest dump callgrind wrote for out (out.N files, in order)."""
    dumps = sorted(glob.glob(out + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]))
    with open(dumps[-1]) as profile:
        for line in profile:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise Broken(f"no total in {dumps[-1]}")


# The requests a reader makes of every object it comes to, each to the same object of both programs.
KINDS = [
    ("question box GetText", "box", "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1))),
    ("question box CharacterCount", "box", "org.freedesktop.DBus.Properties", "Get",
     GLib.Variant("(ss)", ("org.a11y.atspi.Text", "CharacterCount"))),
    ("topic Name", "topic", "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name"))),
    ("button GetState", "button", ACCESSIBLE, "GetState", None),
    ("button GetRole", "button", ACCESSIBLE, "GetRole", None),
    ("button GetInterfaces", "button", ACCESSIBLE, "GetInterfaces", None),
    ("button GetAttributes", "button", ACCESSIBLE, "GetAttributes", None),
]


def request_costs(bus, program, work, requests):
    out = os.path.join(work, os.path.basename(program) + ".callgrind")
    process = callgrind(program, out)
    try:
        name = wait_for("program on the accessibility bus", lambda: bus.name_of(process.pid), 120)
        targets = {"topic": wait_for("topic line", lambda: bus.find(name, ROOT, lambda n, r: n == TOPIC), 60),
                   "button": bus.find(name, ROOT, lambda n, r: n == "Вариант 1"),
                   "box": bus.find(name, ROOT, lambda n, r: r == ROLE_TEXT)}
        costs = {}
        for label, target, interface, member, body in KINDS:
            for _ in range(5):  # the first requests of a kind make what the later ones find made
                bus.call(name, targets[target], interface, member, body)
            # The median of three batches: a timer of the program's own may fire during one.
            batches = []
            for _ in range(BATCHES):
                control("-z", process.pid)
                for _ in range(requests):
                    bus.call(name, targets[target], interface, member, body)
                control("-d", process.pid)
                batches.append(last_dump_total(out) / requests)
            costs[label] = statistics.median(batches)
        return costs
    finally:
        process.terminate()
        process.wait(60)


def forwarding_lines(source):
    """The lines of the gate's source where it hands a message on to the bridge."""
    with open(source) as text:
        return {n for n, line in enumerate(text, 1) if "bridge_->handleMessage(" in line}


def gate_costs(profile, source):
    """The gate's handleMessage in a callgrind profile (written uncompressed): all it costs, and what the
    calls to the bridge's handleMessage from it cost (the lines of the source that make them). Qt's
    libraries carry no symbols, so the call sites tell the bridge's part."""
    forwarding = forwarding_lines(source)
    gate = bridge = total = 0
    inside = calling = False
    current_file = function_file = ""
    with open(profile) as data:
        for line in data:
            line = line.rstrip("\n")
            if line.startswith(("fl=", "fi=", "fe=")):
                current_file = line[3:]
                if line.startswith("fl="):
                    function_file = current_file
            elif line.startswith("fn="):
                inside = "TBusGate::handleMessage(" in line
                current_file = function_file
            elif line.startswith("calls="):
                calling = True
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
            elif line[:1].isdigit():
                number, cost = (int(field) for field in line.split()[:2])
                if inside:
                    gate += cost
                    if calling and current_file.endswith("platform/BusGate.cpp") and number in forwarding:
                        bridge += cost
                calling = False
            elif not line.startswith(("cfn=", "cfi=", "cfl=", "cob=", "ob=")):
                calling = False
    return gate, bridge, total


def gate_share(bus, binary, work, tabs):
    with orca_to_ourselves():
        orca = Orca(os.path.join(work, "orca"))
        out = os.path.join(work, "focus.callgrind")
        process = callgrind(binary, out)
        try:
            wait_for("the window read", lambda: "Вариант 1" in orca.heard(), 180)
            time.sleep(3)
            control("-z", process.pid)
            for n in range(tabs):
                start = orca.mark()
                subprocess.run(["xdotool", "key", "Tab"], check=True)
                wait_for(f"Orca's speech after Tab {n + 1}", lambda: "Вариант" in orca.heard(start), 60)
                time.sleep(1.5)  # the rest of Orca's questions about the new focus
            control("-d", process.pid)
        finally:
            process.terminate()
            process.wait(60)
            orca.stop()
    profile = sorted(glob.glob(out + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]))[-1]
    return gate_costs(profile, os.path.join(HERE, "..", "platform", "BusGate.cpp"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--requests", type=int, default=200)
    parser.add_argument("--tabs", type=int, default=6)
    parser.add_argument("--only", default="requests,focus")
    parser.add_argument("--keep", help="a folder to keep the profiles in")
    options = parser.parse_args()
    only = options.only.split(",")
    bus = Bus()
    missed = False
    with tempfile.TemporaryDirectory(prefix="readercost-") as scratch:
        work = options.keep or scratch
        if "requests" in only:
            ours = request_costs(bus, os.path.join(options.build, "app", "komptest"), work, options.requests)
            plain = request_costs(bus, os.path.join(options.build, "bench", "bench_samescreen"), work, options.requests)
            for label, _, _, _, _ in KINDS:
                ratio = ours[label] / plain[label]
                ok = ratio <= REQUEST_TARGET
                missed |= not ok
                print(f"{label}: komptest {ours[label] / 1e3:.1f} K, plain Qt {plain[label] / 1e3:.1f} K instructions "
                      f"a request: {ratio:.3f}x ({'met' if ok else 'MISSED'}, target {REQUEST_TARGET}x)")
        if "focus" in only:
            gate, bridge, total = gate_share(bus, os.path.join(options.build, "app", "komptest"), work, options.tabs)
            if gate and not bridge:
                # The bridge's part is told by the gate's source lines: a build without them (Release)
                # would put all of it on the gate.
                raise Broken("the profile has no line numbers for platform/BusGate.cpp, so the bridge's part "
                             "cannot be told: build with debug information (RelWithDebInfo)")
            share = (gate - bridge) / total
            ok = share <= GATE_TARGET
            missed |= not ok
            print(f"Orca following {options.tabs} Tabs: {total / 1e6:.1f} M instructions, the gate's handling "
                  f"{gate / 1e6:.2f} M of which the bridge's {bridge / 1e6:.2f} M: the gate's own share {share:.1%} "
                  f"({'met' if ok else 'MISSED'}, target {GATE_TARGET:.0%})")
    return 1 if missed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Broken as fault:
        print(f"readercost: {fault}", file=sys.stderr)
        sys.exit(2)
