#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a desktop session of its own: a new Xvfb (-noreset, on a free display number it picks
# itself), openbox as the window manager and a private D-Bus session bus; with --a11y Qt programs also
# publish their accessibility tree on it; with --no-wm no window manager runs, as in an exam kiosk where
# the program is the display's only client; with --no-focus-new openbox gives a new window no focus (its
# focusNew setting off): a window becomes active only when clicked. Everything it starts goes when the
# command ends, fails or this script is killed.
#
#   x11-session.sh [--no-wm | --no-focus-new] [--a11y] command [args...]
set -euo pipefail
# shellcheck source=tests/support/session-common.sh
. "$(dirname "$0")/session-common.sh"

a11y=false
wm=true
focus_new=true
while [ $# -ge 1 ]; do
  case "$1" in
    --a11y) a11y=true ;;
    --no-wm) wm=false ;;
    --no-focus-new) focus_new=false ;;
    *) break ;;
  esac
  shift
done
[ $# -ge 1 ] || { echo "usage: $0 [--no-wm | --no-focus-new] [--a11y] command [args...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/komptest-x11.XXXXXX")
xvfb_pid=""
wm_pid=""
session_pid=""
# The command runs in a process group of its own, with everything the session bus starts for it (the
# accessibility bus and its registry). Whatever of it is still running once the command has ended (and
# had a few seconds to go) is named and ended here: left alive, it would hold the test's output open and
# CTest would wait for it until the test's timeout.
# shellcheck disable=SC2317  # run by cleanup, which the traps run
end_session_group() {
  [ -n "$session_pid" ] || return 0
  local left
  # Interrupted (a signal) while the command still runs: ask the whole group to end first.
  kill -0 "$session_pid" 2>/dev/null && kill -TERM -- "-$session_pid" 2>/dev/null
  for _ in $(seq 50); do
    left=$(pgrep -a -g "$session_pid") || return 0
    sleep 0.1
  done
  echo "--- still running 5 s after the command ended or was told to end, now killed:" >&2
  echo "$left" >&2
  kill -KILL -- "-$session_pid" 2>/dev/null
}
# shellcheck disable=SC2317  # run by the traps below
cleanup() {
  local status=$?
  set +e
  end_session_group
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ "$status" -ne 0 ]; then
    for log in xvfb openbox; do
      [ -s "$work/$log.log" ] || continue
      echo "--- $log log" >&2
      grep -v -e _XSERVTrans -e debian-menu.xml "$work/$log.log" >&2
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Should this script be killed outright (a CTest timeout), the kernel ends the server and the window
# manager with it.
orphan_guard=(setpriv --pdeathsig KILL)

start_xvfb "$work"

# openbox announces itself on the root window early, but manages windows only once it has loaded its
# theme and published its client list: a window mapped before then stays unmapped, so wait for the list
# (several sessions starting together on a loaded machine can take seconds).
if $wm; then
  openbox_options=(--sm-disable)
  if ! $focus_new; then
    sed 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|' /etc/xdg/openbox/rc.xml >"$work/rc.xml"
    grep -q '<focusNew>no</focusNew>' "$work/rc.xml" || { echo "openbox's rc.xml has no focusNew" >&2; exit 1; }
    openbox_options+=(--config-file "$work/rc.xml")
  fi
  HOME="$work" "${orphan_guard[@]}" openbox "${openbox_options[@]}" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wm_ready() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'; }
  for _ in $(seq 600); do
    wm_ready && break
    kill -0 "$wm_pid" 2>/dev/null || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.05
  done
  wm_ready || { echo "openbox did not come up" >&2; exit 1; }
fi

# The program under test draws on this display, whatever the test environment chose otherwise.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

$a11y && export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# A desktop has a session bus; without one libdbus would try to autolaunch one for Qt. dbus-run-session
# ends the bus, and the accessibility bus started on it, when the command returns. setsid gives it the
# process group of its own that end_session_group clears; the command keeps the session's input.
set +e
"${orphan_guard[@]}" setsid dbus-run-session -- "$@" <&0 &
session_pid=$!
wait "$session_pid"
status=$?
set -e
exit $status
