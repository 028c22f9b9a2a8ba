#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A test session's desktop settings are its own: the screen reader switch turned on in one session (as the
# reader-switch test does, through the accessibility bus's own org.a11y.Status) is off in the next one,
# in every form of the session, and the user's own store is left as it was.
#
#   session_settings_test.sh x11-session.sh
set -euo pipefail
session=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# switch METHOD ARGUMENTS...: the method's name joins the interface's; its arguments follow apart.
switch() {
  # shellcheck disable=SC2145
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties."$@"
}
export -f switch

status=0
for mode in "" --no-wm --no-focus-new; do
  # shellcheck disable=SC2086  # no mode is no argument
  "$session" $mode --a11y bash -c 'switch Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null &&
    switch Get string:org.a11y.Status string:ScreenReaderEnabled' >"${TMPDIR:-/tmp}/switch.$$" ||
    fail "turning the switch on in a session ${mode:-with a window manager}"
  grep -q "boolean true" "${TMPDIR:-/tmp}/switch.$$" || fail "the switch did not turn on: $(cat "${TMPDIR:-/tmp}/switch.$$")"
  # shellcheck disable=SC2086
  after=$("$session" $mode --a11y bash -c 'switch Get string:org.a11y.Status string:ScreenReaderEnabled')
  rm -f "${TMPDIR:-/tmp}/switch.$$"
  if grep -q "boolean false" <<<"$after"; then
    echo "session ${mode:-with a window manager}: the switch turned on stayed in that session"
  else
    echo "FAIL: the next session ${mode:+($mode) }found the screen reader switch on: $after" >&2
    status=1
  fi
done
# Should the switch have reached the user's own store (dconf, written through its service on a session
# bus), it is put back there, so that no other test finds it on.
if [ "$status" -ne 0 ] && command -v gsettings >/dev/null; then
  "$session" env GSETTINGS_BACKEND=dconf gsettings reset org.gnome.desktop.a11y.applications screen-reader-enabled ||
    true
fi
exit "$status"
