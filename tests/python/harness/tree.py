# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program found on the accessibility bus, and the walk of its accessibility tree (pyatspi)."""

import pyatspi
from gi.repository import GLib

from harness.processes import parent_of


def find_app(matches):
    """The first application on the accessibility bus for which matches(app) is true, or None while there
    is none. An application that goes while it is asked (pyatspi then raises GLib's error for the vanished
    object) is not the one; any other error is a fault of the caller and goes through."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        try:
            if matches(app):
                return app
        except GLib.GError:
            continue
    return None


def process_app(process, name=None):
    """The application of a process started by the candidate, directly or under faketime (which runs the
    program as its child), with that name if one is given; None while there is none."""
    def started(app):
        pid = app.get_process_id()
        return (name is None or app.name == name) and process.pid in (pid, parent_of(pid))

    return find_app(started)


def question_text(app):
    """The whole text of the question box, the program's one text object."""
    text = find(app, pyatspi.ROLE_TEXT).queryText()
    return text.getText(0, text.characterCount)


def descendants(node, role=None):
    """Every object below node, or every one of role, in tree order. A display replaces the answer group's
    objects: one that goes while the walk passes is left out."""
    found = []

    def walk(parent):
        try:
            children = [child for child in parent if child is not None]
        except GLib.GError:
            return
        for child in children:
            try:
                if role is None or child.getRole() == role:
                    found.append(child)
            except GLib.GError:
                continue
            walk(child)

    walk(node)
    return found


def find(node, role, name=None, prefix=None):
    """The first object of role below node with that name, or whose name starts with prefix; None if none."""
    for child in descendants(node, role):
        if (name is None or child.name == name) and (prefix is None or child.name.startswith(prefix)):
            return child
    return None


def has_state(node, state):
    return node is not None and node.getState().contains(state)
