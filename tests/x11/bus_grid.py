#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every member of every interface of every accessible object of the real komptest, called over the
accessibility bus as a faulty or hostile client would: the grid is generated from the program's own
introspection, so a member a newer Qt adds is called without editing this file.

    bus_grid.py [--seed N] [--calls-per-member N] KOMPTEST

For each object, each interface it offers (Properties and Introspectable included), each method and each
argument list of length 0 to one past the declared one, the calls take for every declared argument each of
its edge values (for numbers INT_MIN, -2, -1, 0, 1, count-1, count, count+1, INT_MAX with the object's own
counts; empty and 1 MB strings; NaN, +-inf, +-1e308; variants holding the wrong type), the others drawn at
random; where the products grow the random lists are sampled with a fixed seed, printed for replay. It runs
at the choice of variant, on the test screen and after the result. Each call is answered within 1 s, the program stays alive and the
test (answers, shown cells, result) stays as it was, but for what the candidate could do; a stock tool's
introspection of the root is one of the calls. Run by x11-session.sh --a11y.
"""

import argparse
import math
import os
import random
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi
from gi.repository import Gio, GLib

from harness import bus as a11y_bus
from harness.bus import ROOT
from harness.checks import Broken, run_case, wait_for
from harness.program import SCORE_PREFIX, Program, act, show_all_by_presses

PROPERTIES = "org.freedesktop.DBus.Properties"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"
# The members every object answers whatever its introspection says (D-Bus's own interfaces).
STANDARD = {
    INTROSPECTABLE: {"Introspect": []},
    PROPERTIES: {"Get": [("interface_name", "s"), ("property_name", "s")],
                 "Set": [("interface_name", "s"), ("property_name", "s"), ("value", "v")],
                 "GetAll": [("interface_name", "s")]},
}
INT_MIN, INT_MAX = -2**31, 2**31 - 1
MEGABYTE = "я" * (1 << 19)  # 1 MB of UTF-8
ANSWER_LIMIT = 1.0
EDITS = {"InsertText", "DeleteText", "CutText", "PasteText", "SetTextContents"}


class Bus:
    """A plain connection to the accessibility bus: messages of any shape, each with a deadline."""

    def __init__(self, pid):
        self.address = a11y_bus.address()
        self.connection = a11y_bus.connect()
        self.name = wait_for("the program's name on the accessibility bus",
                             lambda: a11y_bus.name_of(self.connection, pid, ANSWER_LIMIT + 4), 10)

    def raw(self, destination, path, interface, member, body, timeout=ANSWER_LIMIT + 4):
        message = Gio.DBusMessage.new_method_call(destination, path, interface, member)
        if body is not None:
            message.set_body(body)
        reply, _ = self.connection.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                                int(timeout * 1000))
        return reply

    def call(self, path, interface, member, body):
        """The reply (a return or an error) and the seconds it took; a missing reply is Broken."""
        began = time.monotonic()
        try:
            reply = self.raw(self.name, path, interface, member, body)
        except GLib.GError as error:
            shown = str(body)[:200] if body is not None else "()"
            raise Broken(f"{interface}.{member}{shown} on {path} got no answer: {error.message}")
        return reply, time.monotonic() - began

    def value(self, path, interface, member, body=None):
        reply, _ = self.call(path, interface, member, body)
        if reply.get_message_type() != Gio.DBusMessageType.METHOD_RETURN:
            return None
        return reply.get_body().unpack()


def describe(bus, path):
    """The interfaces the object's introspection declares, each {method: [(name, type), ...]} and its
    properties {name: type}, with D-Bus's own interfaces."""
    xml = bus.value(path, INTROSPECTABLE, "Introspect")
    if xml is None:
        return None, None
    methods = {name: dict(members) for name, members in STANDARD.items()}
    properties = {}
    for interface in ElementTree.fromstring(xml[0]).iter("interface"):
        name = interface.get("name")
        methods.setdefault(name, {})
        properties[name] = {p.get("name"): p.get("type") for p in interface.iter("property")}
        for method in interface.iter("method"):
            methods[name][method.get("name")] = [(a.get("name"), a.get("type")) for a in method.iter("arg")
                                                 if a.get("direction", "in") == "in"]
    return methods, properties


def objects(bus):
    """Every object under the root, by the bus's own children requests."""
    found, queue = [], [ROOT]
    while queue:
        path = queue.pop(0)
        if path in found:
            continue
        found.append(path)
        children = bus.value(path, "org.a11y.atspi.Accessible", "GetChildren")
        if children:
            queue.extend(child[1] for child in children[0] if child[1] != "/org/a11y/atspi/null")
    return found


def counts(bus, path, properties):
    """The object's own counts that its numbers are checked against."""
    numbers = {0}
    for interface, name in (("org.a11y.atspi.Text", "CharacterCount"), ("org.a11y.atspi.Accessible", "ChildCount"),
                            ("org.a11y.atspi.Action", "NActions")):
        if name in properties.get(interface, {}):
            answer = bus.value(path, PROPERTIES, "Get", GLib.Variant("(ss)", (interface, name)))
            if answer:
                numbers.add(answer[0])
    return numbers


def bounds(bus, path, properties):
    """A Value's minimum and maximum, when it has one."""
    values = properties.get("org.a11y.atspi.Value", {})
    found = []
    for name in ("MinimumValue", "MaximumValue"):
        if name in values:
            answer = bus.value(path, PROPERTIES, "Get", GLib.Variant("(ss)", ("org.a11y.atspi.Value", name)))
            if answer:
                found.append(answer[0])
    return found


def edge_values(name, kind, numbers, value_bounds, interfaces, property_names):
    """The edge values of an argument of D-Bus type kind, as GLib variants; a Properties request names
    the object's interfaces and properties, and some it does not have."""
    if kind == "i":
        edges = {INT_MIN, -2, -1, 0, 1, INT_MAX}
        for n in numbers:
            edges |= {n - 1, n, n + 1}
        return [GLib.Variant("i", v) for v in sorted(e for e in edges if INT_MIN <= e <= INT_MAX)]
    if kind == "u":
        return [GLib.Variant("u", v) for v in (0, 1, 2, 3, 4, 5, 6, 7, 2**31, 2**32 - 1)]
    if kind == "n":
        return [GLib.Variant("n", v) for v in (-2**15, -1, 0, 1, 2**15 - 1)]
    if kind == "d":
        edges = [math.nan, math.inf, -math.inf, 1e308, -1e308, 0.0, -1.0] + list(value_bounds)
        if len(value_bounds) == 2:
            edges.append(sum(value_bounds) / 2)
        return [GLib.Variant("d", v) for v in edges]
    if kind == "b":
        return [GLib.Variant("b", True), GLib.Variant("b", False)]
    if kind == "s":
        named = interfaces if name == "interface_name" else property_names if name == "property_name" else []
        return [GLib.Variant("s", v) for v in ["", MEGABYTE, "x", *named]]
    if kind == "v":
        inner = [GLib.Variant("i", v) for v in (INT_MIN, -1, 0, 1, INT_MAX)] + \
                [GLib.Variant("d", v) for v in (math.nan, math.inf, -math.inf, 1e308, -1e308, 0.0, 50.0)] + \
                [GLib.Variant("s", ""), GLib.Variant("s", MEGABYTE), GLib.Variant("b", True),
                 GLib.Variant("u", 2**32 - 1), GLib.Variant("(so)", ("", "/"))]
        return [GLib.Variant("v", v) for v in inner]
    return [GLib.Variant("s", "")]


def argument_lists(declared, edges, rng, sampled):
    """Argument lists of every length from 0 to one past the declared: for each declared argument every
    edge value once (the others at random), plus sampled random lists."""
    lists = []
    for length in range(len(declared) + 2):
        shown = [edges[i] for i in range(min(length, len(declared)))]
        extra = [GLib.Variant("i", 0)] if length > len(declared) else []
        if not shown:
            lists.append(extra)
            continue
        for i, values in enumerate(shown):
            for value in values:
                lists.append([value if j == i else rng.choice(other) for j, other in enumerate(shown)] + extra)
        for _ in range(sampled):
            lists.append([rng.choice(values) for values in shown] + extra)
    return lists


class Snapshot:
    """What the candidate has done and been given: the picks, the shown cells, the result and the
    buttons' states, as the accessibility tree tells them."""

    def __init__(self, program):
        self.picks = tuple(n.name for n in program.all(pyatspi.ROLE_RADIO_BUTTON)
                           if n.getState().contains(pyatspi.STATE_CHECKED))
        self.visited = tuple(n for n in range(1, 25) if program.cell(n).getState().contains(pyatspi.STATE_VISITED))
        self.result = program.label(SCORE_PREFIX)
        buttons = program.all(pyatspi.ROLE_PUSH_BUTTON)
        self.enabled = tuple(sorted((b.name, program.sensitive(b)) for b in buttons if b.name in ("Результат", "Очистить")))

    def __eq__(self, other):
        return vars(self) == vars(other)

    def __repr__(self):
        return repr(vars(self))


def candidate_could(interface, member, args, showing):
    """Whether a call is one the candidate could make themselves with a visible control: an action of a
    shown control by a valid index (a pick, a cell, a button), which may change the test."""
    if interface == "org.a11y.atspi.Action" and member == "DoAction" and showing:
        return True
    return False


def run_grid(bus, program, seed, sampled, stage):
    rng = random.Random(f"{seed}:{stage}")
    before = Snapshot(program)
    paths = objects(bus)
    calls = refused = skipped = 0
    slowest = (0.0, "")
    began = time.monotonic()
    edits_done = 0
    seen_kinds = set()
    for path in paths:
        methods, properties = describe(bus, path)
        if methods is None:
            continue
        numbers = counts(bus, path, properties)
        value_bounds = bounds(bus, path, properties)
        states = bus.value(path, "org.a11y.atspi.Accessible", "GetState")
        showing = bool(states and states[0] and states[0][0] & (1 << pyatspi.STATE_SHOWING))
        interfaces = sorted(methods) + ["org.a11y.atspi.Nothing"]
        role = bus.value(path, "org.a11y.atspi.Accessible", "GetRole")
        kind_of_object = (repr(methods), repr(properties), role, showing)
        property_names = sorted({p for ps in properties.values() for p in ps}) + ["Nothing"]
        for interface, members in sorted(methods.items()):
            for member, declared in sorted(members.items()):
                edges = [edge_values(name, kind, numbers, value_bounds, interfaces, property_names)
                         for name, kind in declared]
                lists = argument_lists(declared, edges, rng, sampled)
                if kind_of_object in seen_kinds:
                    # Another object of a kind already taken through the whole table: a sample of it.
                    lists = rng.sample(lists, min(len(lists), sampled + 1))
                for args in lists:
                    if candidate_could(interface, member, args, showing):
                        skipped += 1
                        continue
                    edit = interface == "org.a11y.atspi.EditableText" and member in EDITS
                    if edit:
                        count = character_count(bus, path)
                    signature = "".join(v.get_type_string() for v in args)
                    body = GLib.Variant.new_tuple(*args) if args else None
                    what = f"{interface}.{member}({signature}: {[str(v)[:40] for v in args]}) on {path}"
                    reply, took = bus.call(path, interface, member, body)
                    calls += 1
                    if took > slowest[0]:
                        slowest = (took, what)
                    if took > ANSWER_LIMIT:
                        raise Broken(f"{what} took {took:.2f} s to answer (seed {seed})")
                    if program.process.poll() is not None:
                        raise Broken(f"{what} ended the program ({program.process.returncode}; seed {seed})")
                    if reply.get_message_type() == Gio.DBusMessageType.ERROR:
                        refused += 1
                    elif edit and reply.get_body().unpack() == (True,):
                        check_edit(what, declared, args, count, seed)
                        edits_done += 1
        seen_kinds.add(kind_of_object)
    took = time.monotonic() - began
    print(f"{stage}: {calls} calls to {len(paths)} objects in {took:.1f} s ({refused} refused, {edits_done} edits "
          f"done, {skipped} candidate's own actions left out); slowest {slowest[0] * 1000:.0f} ms: {slowest[1]}")
    after = Snapshot(program)
    if after != before:
        raise Broken(f"{stage}: the test changed: {before} became {after} (seed {seed})")


def character_count(bus, path):
    answer = bus.value(path, PROPERTIES, "Get", GLib.Variant("(ss)", ("org.a11y.atspi.Text", "CharacterCount")))
    return answer[0] if answer else 0


def check_edit(what, declared, args, count, seed):
    """An edit reported done had its offsets inside the text it edited (-1 being its end), its range
    the right way round and its length that of the text given: a failure is not reported as success."""
    named = {name: variant.unpack() for (name, _), variant in zip(declared, args)}
    offsets = {name: count if value == -1 else value for name, value in named.items()
               if name in ("position", "startPos", "endPos")}
    if any(not 0 <= value <= count for value in offsets.values()):
        raise Broken(f"{what} answered true with an offset outside the text of {count} (seed {seed})")
    if offsets.get("startPos", 0) > offsets.get("endPos", count):
        raise Broken(f"{what} answered true for a reversed range (seed {seed})")
    if "length" in named and not 0 <= named["length"] <= len(named.get("text", "")):
        raise Broken(f"{what} answered true with a length not the text's (seed {seed})")


def stock_introspection(bus):
    """busctl's introspection of the root: it asks for every property of every interface."""
    began = time.monotonic()
    done = subprocess.run(["busctl", f"--address={bus.address}", "introspect", bus.name, ROOT],
                          capture_output=True, text=True, timeout=30)
    took = time.monotonic() - began
    print(f"busctl introspect of the root: exit {done.returncode} in {took:.1f} s, {len(done.stdout.splitlines())} lines")
    if done.returncode != 0:
        raise Broken(f"busctl introspect failed: {done.stderr.strip()}")
    if "org.a11y.atspi.Accessible" not in done.stdout or ".Name" not in done.stdout:
        raise Broken(f"busctl introspect shows no accessible properties:\n{done.stdout}")


def grid(binary, seed, sampled):
    program = Program(binary, "+0 x1")
    try:
        bus = Bus(program.pid)
        print(f"bus grid seed {seed} ({sampled} random argument lists per member and length)")
        wait_for("the window mapped", program.x_window, 30)
        wait_for("the variant button", lambda: program.showing(program.find(pyatspi.ROLE_PUSH_BUTTON, "Вариант 1")), 10)
        run_grid(bus, program, seed, sampled, "the choice of variant")
        program.start(1)
        stock_introspection(bus)
        run_grid(bus, program, seed, sampled, "the test screen")
        if program.process.poll() is not None:
            raise Broken("the program ended")
        act(show_all_by_presses(program), "Press")
        wait_for("the result", lambda: program.label(SCORE_PREFIX), 10)
        stock_introspection(bus)
        run_grid(bus, program, seed, sampled, "after the result")
        program.end()
    finally:
        program.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, default=int(os.environ.get("KOMPTEST_GRID_SEED", "20261222")))
    parser.add_argument("--calls-per-member", type=int, default=2)
    parser.add_argument("binary")
    options = parser.parse_args()
    return run_case("bus-grid", grid, options.binary, options.seed, options.calls_per_member)


if __name__ == "__main__":
    sys.exit(main())
