#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What peers on the accessibility bus send the real komptest, channel by channel: every signal it follows
(a flood from a stranger, broadcast and sent to it directly, and from the registry itself), every answer it
waits for from the registry (on time, late past its time-out, never, twice: a stand-in registry, as the real
one cannot be made late), and the losses of its connection (a 70 MB message, the bus restarted, the bus
launcher replaced).

    bus_peers.py KOMPTEST

Throughout each case the program answers a request for its window's name within 1 s (within 2 s of a lost
connection it is back, embedded in the registry's desktop, and tells a Tab's focus change again); after
it its memory is within 5 MB of what it was (not under AddressSanitizer) and the test's screen (names and states of its buttons) is as
it was. Run by x11-session.sh --a11y.
"""

import os
import signal
import subprocess
import sys
import threading
import time

from gi.repository import Gio, GLib

from harness import bus as a11y_bus
from harness.bus import ACCESSIBLE, DBUS, ROOT, address, connect, pid_of, session
from harness.checks import Broken, wait_for

REGISTRY = "org.a11y.atspi.Registry"
CONTROLLER = "/org/a11y/atspi/registry/deviceeventcontroller"
LISTENER = "org.a11y.atspi.DeviceEventListener"
ANSWER_LIMIT = 1.0
BACK_LIMIT = 2.0
MEMORY_LIMIT_KB = 5 * 1024
FLOOD = 100_000
# The reader watch waits 2 s for an answer and asks at most every 250 ms: a question after one that is
# never answered must come within this.
ASKED_AGAIN_WITHIN = 4.0


def call(bus, name, path, interface, member, body=None, timeout=ANSWER_LIMIT + 4):
    return a11y_bus.call(bus, name, path, interface, member, body, timeout)


class Program:
    def __init__(self, binary):
        self.process = subprocess.Popen([binary])
        self.bus = connect()
        self.name = wait_for("the program on the bus", self.find, 30)
        wait_for("the window", lambda: self.window_name() == "Компьютерное тестирование", 30)

    def find(self):
        return self.find_on(self.bus)

    def find_on(self, bus):
        return a11y_bus.name_of(bus, self.process.pid, ANSWER_LIMIT + 4)

    def window_name(self, timeout=ANSWER_LIMIT + 4):
        window = call(self.bus, self.name, ROOT, ACCESSIBLE, "GetChildAtIndex", GLib.Variant("(i)", (0,)), timeout)[0]
        return call(self.bus, self.name, window[1], "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", (ACCESSIBLE, "Name")), timeout)[0]

    def screen(self):
        """The names and states of every object below the window: the test's screen as a reader has it."""
        found, queue = [], [ROOT]
        while queue:
            path = queue.pop(0)
            name = call(self.bus, self.name, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (ACCESSIBLE, "Name")))[0]
            found.append((name, tuple(call(self.bus, self.name, path, ACCESSIBLE, "GetState")[0])))
            queue.extend(c[1] for c in call(self.bus, self.name, path, ACCESSIBLE, "GetChildren")[0])
        return found

    def memory(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return int(status.read().split("VmRSS:")[1].split()[0])

    def alive(self):
        if self.process.poll() is not None:
            raise Broken(f"the program ended ({self.process.returncode})")


class Answering:
    """Asks the program for its window's name over and over while a case runs; the slowest answer, and
    the longest time it went unheard (a lost connection), with when it was back."""

    def __init__(self, program):
        self.program, self.slowest, self.unheard, self.done = program, 0.0, 0.0, False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        # The test's own connection, not the program's answer: a bus that resets a new connection (seen once,
        # on Debian testing, right after a registry was ended) is asked again.
        bus = wait_for("a connection of the test's own to the accessibility bus", try_connect, 5)
        lost = None
        while not self.done:
            began = time.monotonic()
            try:
                name = self.program.find_on(bus) if lost else self.program.name
                window = call(bus, name, ROOT, ACCESSIBLE, "GetChildAtIndex", GLib.Variant("(i)", (0,)), 2)[0]
                call(bus, name, window[1], ACCESSIBLE, "GetRole", None, 2)
                self.slowest = max(self.slowest, time.monotonic() - began)
                if lost:
                    self.unheard = max(self.unheard, time.monotonic() - lost)
                    lost = None
            except (GLib.GError, TypeError):
                lost = lost or began
                try:
                    bus = connect()
                except GLib.GError:
                    pass
            time.sleep(0.05)
        if lost:
            self.unheard = float("inf")

    def stop(self):
        self.done = True
        self.thread.join(30)


def flood(bus, destination, path, interface, member, body, count=FLOOD):
    for _ in range(count):
        message = Gio.DBusMessage.new_signal(path, interface, member)
        if destination:
            message.set_destination(destination)
        message.set_body(body)
        bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    bus.flush_sync(None)


def listener_body():
    listener = ("", "/org/a11y/atspi/listeners/0", 0, 0, [], 0, (False, False, False))
    return GLib.Variant("((souua(iisi)u(bbb)))", (listener,))


# A stand-in registry: it takes the registry's name once the real one is gone and answers
# GetKeystrokeListeners as told; it counts the questions.
INTROSPECTION = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.a11y.atspi.DeviceEventController">
  <method name="GetKeystrokeListeners"><arg direction="out" type="a(souua(iisi)u(bbb))"/></method>
</interface></node>""")


class StandInRegistry:
    def __init__(self, answer):
        self.answer, self.asked = answer, []
        self.bus = connect()
        self.context = GLib.MainContext.new()
        self.loop = GLib.MainLoop.new(self.context, False)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()
        wait_for("the stand-in registry", lambda: getattr(self, "owned", False), 10)

    def run(self):
        self.context.push_thread_default()
        self.bus.register_object(CONTROLLER, INTROSPECTION.interfaces[0], self.on_call, None, None)
        deadline = time.monotonic() + 8
        while True:
            reply = self.bus.call_sync(*DBUS, "RequestName", GLib.Variant("(su)", (REGISTRY, 4)), None,
                                       Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            if reply == 1 or time.monotonic() > deadline:
                break
            # The registry is activatable: the program's next question to it after the real one went may
            # have started another, which holds the name now. It goes too.
            try:
                kill(pid_of(self.bus, call(self.bus, *DBUS, "GetNameOwner", GLib.Variant("(s)", (REGISTRY,)))[0]))
            except GLib.GError:
                pass  # gone meanwhile
        self.owned = reply == 1
        self.loop.run()

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        self.asked.append(time.monotonic())
        value = GLib.Variant("(a(souua(iisi)u(bbb)))", ([],))
        if self.answer == "on time":
            invocation.return_value(value)
        elif self.answer == "late":
            GLib.timeout_add(3000, lambda: invocation.return_value(value) and False)
        elif self.answer == "twice":
            message = invocation.get_message()
            for _ in range(2):
                reply = message.new_method_reply()
                reply.set_body(value)
                connection.send_message(reply, Gio.DBusSendMessageFlags.NONE)
        # "never": the invocation is kept and never answered
        self.kept = invocation

    def signal(self):
        flood(self.bus, None, CONTROLLER, LISTENER, "KeystrokeListenerRegistered", listener_body(), 1)

    def stop(self):
        self.loop.quit()
        self.thread.join(10)
        self.bus.close_sync(None)


def kill(pid):
    os.kill(pid, signal.SIGTERM)
    wait_for(f"process {pid} to end", lambda: not os.path.exists(f"/proc/{pid}") or
             open(f"/proc/{pid}/stat").read().split()[2] == "Z", 10)


def launcher_pid():
    owner = session().call_sync(*DBUS, "GetNameOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    return session().call_sync(*DBUS, "GetConnectionUnixProcessID", GLib.Variant("(s)", (owner,)), None,
                               Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


def bus_daemon_pid():
    launcher = launcher_pid()
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    if int(stat.read().rsplit(")", 1)[1].split()[1]) == launcher:
                        return int(entry)
            except OSError:
                pass
    raise Broken("the accessibility bus's daemon was not found")


def stranger(kind):
    def case(program):
        bus = connect()
        body = listener_body()
        if kind == "broadcast":
            flood(bus, None, CONTROLLER, LISTENER, "KeystrokeListenerRegistered", body)
        elif kind == "direct":
            flood(bus, program.name, CONTROLLER, LISTENER, "KeystrokeListenerDeregistered", body)
        else:  # the registry's owner said to change, by a stranger
            flood(bus, program.name, DBUS[1], DBUS[2], "NameOwnerChanged",
                  GLib.Variant("(sss)", (REGISTRY, "", bus.get_unique_name())))
    return case


def registry_flood(program):
    """The real registry's own signals: one keystroke listener registered and removed over and over."""
    import pyatspi

    def on_key(event):
        return False
    for _ in range(300):
        pyatspi.Registry.registerKeystrokeListener(on_key, mask=[0], kind=(pyatspi.KEY_PRESSED_EVENT,))
        pyatspi.Registry.deregisterKeystrokeListener(on_key, mask=[0], kind=(pyatspi.KEY_PRESSED_EVENT,))


def answered(how):
    def case(program):
        bus = connect()
        real = call(bus, *DBUS, "GetNameOwner", GLib.Variant("(s)", (REGISTRY,)))[0]
        kill(pid_of(bus, real))
        registry = StandInRegistry(how)
        try:
            wait_for("the program's question to the stand-in registry", lambda: registry.asked, 5)
            time.sleep(2.5)
            registry.signal()
            asked = len(registry.asked)
            wait_for("a question after the registry's next signal", lambda: len(registry.asked) > asked,
                     ASKED_AGAIN_WITHIN)
        finally:
            registry.stop()
    return case


def large_message(program):
    bus = connect()
    message = Gio.DBusMessage.new_method_call(program.name, ROOT, ACCESSIBLE, "GetRole")
    message.set_body(GLib.Variant("(s)", ("x" * 70_000_000,)))
    bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    bus.flush_sync(None)


def bus_restarted(program):
    kill(bus_daemon_pid())


def launcher_replaced(program):
    kill(launcher_pid())
    address()  # the session starts a new one, as a desktop's would


def focus_told(program):
    """A Tab's focus change reaches a listener of the bus from the program, within the limit."""
    bus = connect()
    heard = []
    bus.signal_subscribe(program.name, "org.a11y.atspi.Event.Object", "StateChanged", None, None,
                         Gio.DBusSignalFlags.NONE, lambda *args: heard.append(args), None)
    call(bus, *DBUS, "AddMatch", GLib.Variant("(s)", (f"type='signal',sender='{program.name}'",)))
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    deadline = time.monotonic() + BACK_LIMIT
    while not heard and time.monotonic() < deadline:
        GLib.MainContext.default().iteration(False)
        time.sleep(0.02)
    subprocess.run(["xdotool", "key", "shift+Tab"], check=True)  # the focus back where the case found it
    time.sleep(0.5)
    return bool(heard)


def embedded(program):
    """The program among the registry's desktop's children."""
    bus = connect()
    children = call(bus, REGISTRY, ROOT, ACCESSIBLE, "GetChildren")[0]
    return any(name == program.name for name, _ in children)


CASES = [
    ("signal from a stranger, broadcast", stranger("broadcast"), False),
    ("signal from a stranger, sent to the program", stranger("direct"), False),
    ("registry's owner changed, said by a stranger", stranger("owner"), False),
    ("signals from the registry", registry_flood, False),
    ("the registry answers on time", answered("on time"), False),
    ("the registry answers late", answered("late"), False),
    ("the registry never answers", answered("never"), False),
    ("the registry answers twice", answered("twice"), False),
    ("a 70 MB message", large_message, True),
    ("the bus restarted", bus_restarted, True),
    ("the bus launcher replaced", launcher_replaced, True),
]


class Reader:
    """A stand-in screen reader (harness.reader): registered for a reader's events, so that the
    program tells them."""

    def __init__(self):
        self.process = subprocess.Popen(["/usr/bin/python3", "-m", "harness.reader"], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "listening":
            raise Broken("the stand-in screen reader did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.communicate(timeout=30)


def run_case(binary, title, act, loses):
    readers = [Reader()]
    program = Program(binary)
    try:
        time.sleep(1)
        memory, screen = program.memory(), program.screen()
        watch = Answering(program)
        act(program)
        program.alive()
        if loses:
            began = time.monotonic()
            program.bus = wait_for("a connection to the bus", lambda: try_connect(), 10)
            program.name = wait_for("the program back on the bus", program.find, BACK_LIMIT + 1)
            back = time.monotonic() - began
            if back > BACK_LIMIT:
                raise Broken(f"{title}: the program was back on the bus after {back:.1f} s")
            wait_for("the program in the registry's desktop", lambda: embedded(program), BACK_LIMIT)
            readers.append(Reader())  # a reader of the bus as it is now
            if not focus_told(program):
                raise Broken(f"{title}: a Tab's focus change was not told on the bus")
        name = program.window_name(ANSWER_LIMIT)
        time.sleep(2)
        watch.stop()
        program.alive()
        grown = program.memory() - memory
        print(f"{title}: slowest answer {watch.slowest * 1000:.0f} ms, memory {grown:+d} kB, window {name!r}")
        if watch.slowest > ANSWER_LIMIT and not loses:
            raise Broken(f"{title}: a request took {watch.slowest:.2f} s")
        # Under AddressSanitizer freed memory waits in its quarantine (256 MB): it is not judged there.
        if grown > MEMORY_LIMIT_KB and "ASAN_OPTIONS" not in os.environ:
            raise Broken(f"{title}: memory grew {grown} kB")
        if program.screen() != screen:
            raise Broken(f"{title}: the screen changed")
    finally:
        program.process.terminate()
        program.process.wait(30)
        for reader in readers:
            reader.stop()


def try_connect():
    try:
        return connect()
    except GLib.GError:
        return None


def main():
    binary = sys.argv[1]
    only = os.environ.get("KOMPTEST_BUS_PEERS_ONLY")
    failed = []
    for title, act, loses in CASES:
        if only and only not in title:
            continue
        try:
            run_case(binary, title, act, loses)
        except (Broken, GLib.GError) as fault:
            print(f"FAIL: {title}: {fault}")
            failed.append(title)
    print(f"{len(failed)} of the cases failed" if failed else "every case held")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
